#include <string>
#include <map>

#include "platform/uninstall_entry.h"

namespace {

std::map<std::string, std::string>& Entries() {
  static std::map<std::string, std::string> entries;
  return entries;
}

}  // namespace

int UninstallEntryExists(const char* key) { return Entries().count(key) != 0; }

int WriteUninstallEntry(const char* key, const char* displayName,
                        const char* uninstallString) {
  Entries()[key] = std::string(displayName) + "|" + uninstallString;
  return 1;
}

int RemoveUninstallEntry(const char* key) {
  Entries().erase(key);
  return 1;
}
