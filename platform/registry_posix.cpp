/*
 * Keeps a registry in one sorted map whose keys are strings of root number, backslash and
 * upper-case path, so that the keys below a key are found by their common prefix. Each registry
 * call builds that string through Name and looks it up; a key's values sit in a second map inside
 * it. The map lives until the process ends, so what one test writes the next one sees unless it is
 * removed.
 */
#include <map>
#include <string>

#include "platform/registry.h"

namespace {

// Keys by root and name in upper case (the registry ignores case); each
// key's values by name in upper case.
struct Key {
  std::map<std::string, RegistryValue> values;
};

std::map<std::string, Key>& Keys() {
  static std::map<std::string, Key> keys;
  return keys;
}

std::string Upper(const char* text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string Name(int32_t root, const char* key) {
  return std::to_string(root) + "\\" + Upper(key);
}

std::string ParentOf(const std::string& name) {
  size_t slash = name.rfind('\\');
  return name.substr(0, slash);
}

// A name without a backslash is a bare root number: Name(2, "Software") gives "2\SOFTWARE", and
// its parent "2" needs no entry in the map.
bool IsRoot(const std::string& name) {
  return name.find('\\') == std::string::npos;
}

bool HasChildren(const std::string& name) {
  // The added backslash keeps "2\AB" from being taken for a child of "2\A". As the map is sorted,
  // a child, if there is one, is the first entry found here.
  auto next = Keys().lower_bound(name + "\\");
  return next != Keys().end() &&
         next->first.compare(0, name.size() + 1, name + "\\") == 0;
}

}  // namespace

int RegistryKeyExists(int32_t root, const char* key) {
  return Keys().count(Name(root, key)) != 0;
}

int MakeRegistryKey(int32_t root, const char* key) {
  std::string name = Name(root, key);
  std::string parent = ParentOf(name);
  if (!IsRoot(parent) && Keys().count(parent) == 0) return 0;
  Keys()[name];
  return 1;
}

int RemoveRegistryKeyIfEmpty(int32_t root, const char* key) {
  std::string name = Name(root, key);
  auto found = Keys().find(name);
  if (found == Keys().end()) return 1;
  if (!found->second.values.empty() || HasChildren(name)) return 0;
  Keys().erase(found);
  return 1;
}

int RemoveRegistryTree(int32_t root, const char* key) {
  std::string name = Name(root, key);
  Keys().erase(name);
  for (auto it = Keys().lower_bound(name + "\\");
       it != Keys().end() &&
       it->first.compare(0, name.size() + 1, name + "\\") == 0;) {
    it = Keys().erase(it);
  }
  return 1;
}

int ReadRegistryValue(int32_t root, const char* key, const char* name,
                      RegistryValue* value, int* exists) {
  *exists = 0;
  auto found = Keys().find(Name(root, key));
  if (found == Keys().end()) return 1;
  auto v = found->second.values.find(Upper(name));
  if (v == found->second.values.end()) return 1;
  *value = v->second;
  *exists = 1;
  return 1;
}

int WriteRegistryValue(int32_t root, const char* key, const char* name,
                       uint32_t type, const void* bytes, uint32_t size) {
  auto found = Keys().find(Name(root, key));
  // Checked before the value is looked up by [], which would leave an empty value behind after a
  // refused write.
  if (found == Keys().end() || size > kRegistryValueMax) return 0;
  RegistryValue& v = found->second.values[Upper(name)];
  v.type = type;
  v.size = size;
  const uint8_t* from = static_cast<const uint8_t*>(bytes);
  for (uint32_t i = 0; i < size; ++i) v.bytes[i] = from[i];
  return 1;
}

int RemoveRegistryValue(int32_t root, const char* key, const char* name) {
  auto found = Keys().find(Name(root, key));
  if (found != Keys().end()) found->second.values.erase(Upper(name));
  return 1;
}
