/*
 * Stores the entries as registry keys below HKLM. KeyName builds the full name in a stack buffer,
 * and a name that is too long makes the call give 0. Calls that open or create a key ask only for
 * the right to query or to set values, and close the key before they return; RemoveUninstallEntry
 * deletes by name.
 */
#include <windows.h>

#include "platform/uninstall_entry.h"

namespace {

const char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Counts without the ending zero; the calls that store a REG_SZ add 1, since its size includes
// that zero.
unsigned Length(const char* text) {
  unsigned n = 0;
  while (text[n]) ++n;
  return n;
}

// The key's full name below HKLM, into name (room MAX_PATH); 0 when too long.
int KeyName(const char* key, char* name) {
  unsigned base = sizeof kUninstallKey - 1, n = Length(key);
  // The sum is the base, a backslash, the key and the ending zero. The base has 51 characters and
  // MAX_PATH is 260, so a key may have up to 207.
  if (base + 1 + n + 1 > MAX_PATH) return 0;
  for (unsigned i = 0; i < base; ++i) name[i] = kUninstallKey[i];
  name[base] = '\\';
  // Runs to n inclusive, so that the key's ending zero is copied as well.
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
  // Opens the key when it exists already, so an update leaves its other values in place.
  if (!KeyName(key, name) ||
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, name, 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &made,
                      &disposition) != ERROR_SUCCESS) {
    return 0;
  }
  // The second value is written only when the first one was, and done is 1 only when both were.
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

int ReadUninstallValue(const char* key, const char* name, char* value,
                       uint32_t room) {
  char keyName[MAX_PATH];
  HKEY opened;
  // A room of 0 is refused up front, because the failure path further down writes value[0].
  if (room == 0 || !KeyName(key, keyName) ||
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_QUERY_VALUE, &opened) !=
          ERROR_SUCCESS) {
    return 0;
  }
  // size goes in as the room and comes back as the number of bytes stored, with the ending zero if
  // there is one.
  DWORD type = 0, size = room;
  LONG read = RegQueryValueExA(opened, name, nullptr, &type,
                               reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(opened);
  // A REG_SZ need not end in a zero: one that fills the room is refused.
  if (read != ERROR_SUCCESS || type != REG_SZ || size == 0 || size > room ||
      value[size - 1] != '\0') {
    // The query may have filled value already, for instance with data of another type, so it is
    // emptied before the refusal.
    value[0] = '\0';
    return 0;
  }
  return 1;
}

int WriteUninstallValue(const char* key, const char* name, const char* value) {
  char keyName[MAX_PATH];
  HKEY opened;
  if (!KeyName(key, keyName) ||
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_SET_VALUE, &opened) !=
          ERROR_SUCCESS) {
    return 0;
  }
  LONG done;
  if (value) {
    done =
        RegSetValueExA(opened, name, 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value), Length(value) + 1);
  } else {
    done = RegDeleteValueA(opened, name);
    // A value that was not there counts as removed.
    if (done == ERROR_FILE_NOT_FOUND) done = ERROR_SUCCESS;
  }
  RegCloseKey(opened);
  return done == ERROR_SUCCESS;
}
