/*
 * Keeps the entries in a map from key to a second map of value names and texts, which lasts as
 * long as the process. WriteUninstallEntry creates a key; the calls for a single value look the
 * key up with find and give 0 when it is missing, so they never create one.
 */
#include <cstring>
#include <map>
#include <string>

#include "platform/uninstall_entry.h"

namespace {

typedef std::map<std::string, std::string> Values;

std::map<std::string, Values>& Entries() {
  static std::map<std::string, Values> entries;
  return entries;
}

}  // namespace

int UninstallEntryExists(const char* key) { return Entries().count(key) != 0; }

int WriteUninstallEntry(const char* key, const char* displayName,
                        const char* uninstallString) {
  // The index makes an empty entry for a new key and keeps the other values of an existing one.
  Values& values = Entries()[key];
  values["DisplayName"] = displayName;
  values["UninstallString"] = uninstallString;
  return 1;
}

int RemoveUninstallEntry(const char* key) {
  Entries().erase(key);
  return 1;
}

int ReadUninstallValue(const char* key, const char* name, char* value,
                       uint32_t room) {
  auto entry = Entries().find(key);
  if (entry == Entries().end()) return 0;
  auto found = entry->second.find(name);
  // The ending zero needs room too: a text of 4 characters takes 5 bytes.
  if (found == entry->second.end() || found->second.size() + 1 > room) {
    return 0;
  }
  std::memcpy(value, found->second.c_str(), found->second.size() + 1);
  return 1;
}

int WriteUninstallValue(const char* key, const char* name, const char* value) {
  auto entry = Entries().find(key);
  if (entry == Entries().end()) return 0;
  if (value) {
    entry->second[name] = value;
  } else {
    entry->second.erase(name);
  }
  return 1;
}
