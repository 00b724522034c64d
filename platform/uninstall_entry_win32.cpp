#include <windows.h>

#include "platform/uninstall_entry.h"

namespace {

const char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

unsigned Length(const char* text) {
  unsigned n = 0;
  while (text[n]) ++n;
  return n;
}

// The key's full name below HKLM, into name (room MAX_PATH); 0 when too long.
int KeyName(const char* key, char* name) {
  unsigned base = sizeof kUninstallKey - 1, n = Length(key);
  if (base + 1 + n + 1 > MAX_PATH) return 0;
  for (unsigned i = 0; i < base; ++i) name[i] = kUninstallKey[i];
  name[base] = '\\';
  for (unsigned i = 0; i <= n; ++i) name[base + 1 + i] = key[i];
  return 1;
}

}  // namespace

int UninstallEntryExists(const char* key) {
  char name[MAX_PATH];
  HKEY opened;
  if (!KeyName(key, name) ||
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, name, 0, KEY_QUERY_VALUE, &opened) !=
          ERROR_SUCCESS) {
    return 0;
  }
  RegCloseKey(opened);
  return 1;
}

int WriteUninstallEntry(const char* key, const char* displayName,
                        const char* uninstallString) {
  char name[MAX_PATH];
  HKEY made;
  DWORD disposition = 0;
  if (!KeyName(key, name) ||
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, name, 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &made,
                      &disposition) != ERROR_SUCCESS) {
    return 0;
  }
  int done =
      RegSetValueExA(made, "DisplayName", 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(displayName),
                     Length(displayName) + 1) == ERROR_SUCCESS &&
      RegSetValueExA(made, "UninstallString", 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(uninstallString),
                     Length(uninstallString) + 1) == ERROR_SUCCESS;
  RegCloseKey(made);
  return done;
}

int RemoveUninstallEntry(const char* key) {
  char name[MAX_PATH];
  if (!KeyName(key, name)) return 0;
  // The key has values only: RegDeleteKey removes it on both families.
  LONG done = RegDeleteKeyA(HKEY_LOCAL_MACHINE, name);
  return done == ERROR_SUCCESS || done == ERROR_FILE_NOT_FOUND;
}
