/*
 * Keeps INI keys in nested maps, file to section to key, that last only as long as the process; no
 * disk file is read or written. Names go through Upper before each lookup, so spellings that
 * differ only in the case of A to Z reach the same entry. Only WriteProfileValue adds entries: the
 * other calls use find, count or erase, so asking about a file never makes it exist.
 */
#include <cstring>
#include <map>
#include <string>

#include "platform/profile.h"

namespace {

// Files by path, sections and keys by name in upper case (the profile
// calls ignore case).
typedef std::map<std::string, std::string> Keys;
typedef std::map<std::string, Keys> Sections;

std::map<std::string, Sections>& Files() {
  static std::map<std::string, Sections> files;
  return files;
}

std::string Upper(const char* text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

int ReadProfileValue(const char* file, const char* section, const char* key,
                     char* value, int* exists) {
  *exists = 0;
  value[0] = '\0';
  auto f = Files().find(Upper(file));
  if (f == Files().end()) return 1;
  auto s = f->second.find(Upper(section));
  if (s == f->second.end()) return 1;
  auto k = s->second.find(Upper(key));
  if (k == s->second.end()) return 1;
  // The longest value that passes has 254 characters: 254 + 1 is below 256, 255 + 1 is not.
  // WriteProfileValue applies the same limit.
  if (k->second.size() + 1 >= kProfileValueRoom) return 0;
  std::strcpy(value, k->second.c_str());
  *exists = 1;
  return 1;
}

int ProfileSectionHasKeys(const char* file, const char* section) {
  auto f = Files().find(Upper(file));
  if (f == Files().end()) return 0;
  auto s = f->second.find(Upper(section));
  return s != f->second.end() && !s->second.empty();
}

int WriteProfileValue(const char* file, const char* section, const char* key,
                      const char* value) {
  if (std::strlen(value) + 1 >= kProfileValueRoom) return 0;
  Files()[Upper(file)][Upper(section)][Upper(key)] = value;
  return 1;
}

int RemoveProfileKey(const char* file, const char* section, const char* key) {
  auto f = Files().find(Upper(file));
  if (f == Files().end()) return 1;
  auto s = f->second.find(Upper(section));
  if (s == f->second.end()) return 1;
  // The emptied section stays in the map, so the file still exists while ProfileFileHoldsKeys may
  // answer 0.
  s->second.erase(Upper(key));
  // The system's calls leave an empty section's heading; nothing here
  // depends on it.
  return 1;
}

int RemoveProfileSection(const char* file, const char* section) {
  auto f = Files().find(Upper(file));
  if (f != Files().end()) f->second.erase(Upper(section));
  return 1;
}

int ProfileFileExists(const char* file) {
  // True from the first write until DeleteProfileFile, even after every section was removed.
  return Files().count(Upper(file)) != 0;
}

int DeleteProfileFile(const char* file) {
  Files().erase(Upper(file));
  return 1;
}

int ProfileFileHoldsKeys(const char* file) {
  auto f = Files().find(Upper(file));
  if (f == Files().end()) return 0;
  for (const auto& section : f->second) {
    if (!section.second.empty()) return 1;
  }
  return 0;
}
