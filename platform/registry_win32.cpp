/*
 * Carries out the registry calls on the system's own registry: a call opens or creates the key
 * with the rights it needs, does its step and closes the handle before it returns. Reading or
 * removing what is missing counts as success, while other errors give 0, so a removal can be
 * repeated. RemoveTree calls itself to empty a key before deleting it.
 */
#include <windows.h>

#include "platform/registry.h"

namespace {

HKEY RootKey(int32_t root) {
  switch (root) {
    case kRegistryMachine:
      return HKEY_LOCAL_MACHINE;
    case kRegistryUser:
      return HKEY_CURRENT_USER;
    // Any number other than 1 and 2 lands here, not just kRegistryClasses.
    default:
      return HKEY_CLASSES_ROOT;
  }
}

int Open(int32_t root, const char* key, REGSAM access, HKEY* opened) {
  return RegOpenKeyExA(RootKey(root), key, 0, access, opened) == ERROR_SUCCESS;
}

// Removes the keys below opened, then key itself. RegDeleteKey removes a
// key with keys below it on the 9x family only: NT wants them gone first.
int RemoveTree(HKEY parent, const char* key) {
  HKEY opened;
  LONG got = RegOpenKeyExA(parent, key, 0, KEY_READ | KEY_WRITE, &opened);
  if (got == ERROR_FILE_NOT_FOUND) return 1;
  if (got != ERROR_SUCCESS) return 0;
  char child[MAX_PATH];
  int whole = 1;
  for (;;) {
    DWORD length = sizeof child;
    // Always the first: each one found is removed before the next look.
    if (RegEnumKeyExA(opened, 0, child, &length, nullptr, nullptr, nullptr,
                      nullptr) != ERROR_SUCCESS) {
      break;
    }
    // A child that stays would be found again at index 0 without end, so the first failure stops
    // the loop.
    if (!RemoveTree(opened, child)) {
      whole = 0;
      break;
    }
  }
  // Closed before the delete, since NT keeps a deleted key until its last handle is closed.
  RegCloseKey(opened);
  LONG done = RegDeleteKeyA(parent, key);
  return whole && (done == ERROR_SUCCESS || done == ERROR_FILE_NOT_FOUND);
}

}  // namespace

int RegistryKeyExists(int32_t root, const char* key) {
  HKEY opened;
  if (!Open(root, key, KEY_QUERY_VALUE, &opened)) return 0;
  RegCloseKey(opened);
  return 1;
}

int MakeRegistryKey(int32_t root, const char* key) {
  HKEY made;
  DWORD disposition = 0;
  // Opens the key when it already exists, so a second call gives 1 as well; disposition would tell
  // the two cases apart but is not looked at.
  if (RegCreateKeyExA(RootKey(root), key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &made,
                      &disposition) != ERROR_SUCCESS) {
    return 0;
  }
  RegCloseKey(made);
  return 1;
}

int RemoveRegistryKeyIfEmpty(int32_t root, const char* key) {
  HKEY opened;
  LONG got = RegOpenKeyExA(RootKey(root), key, 0, KEY_READ, &opened);
  if (got == ERROR_FILE_NOT_FOUND) return 1;
  if (got != ERROR_SUCCESS) return 0;
  // Empty when neither a first key nor a first value can be listed.
  char name[MAX_PATH];
  DWORD length = sizeof name;
  LONG child = RegEnumKeyExA(opened, 0, name, &length, nullptr, nullptr,
                             nullptr, nullptr);
  // The call above may have put the length of a child's name here, so the full room is set again.
  length = sizeof name;
  LONG value = RegEnumValueA(opened, 0, name, &length, nullptr, nullptr,
                             nullptr, nullptr);
  RegCloseKey(opened);
  // Anything but "no more items" counts as held: a value name too long for the buffer gives
  // ERROR_MORE_DATA, and the key stays.
  if (child != ERROR_NO_MORE_ITEMS || value != ERROR_NO_MORE_ITEMS) return 0;
  LONG done = RegDeleteKeyA(RootKey(root), key);
  return done == ERROR_SUCCESS || done == ERROR_FILE_NOT_FOUND;
}

int RemoveRegistryTree(int32_t root, const char* key) {
  return RemoveTree(RootKey(root), key);
}

int ReadRegistryValue(int32_t root, const char* key, const char* name,
                      RegistryValue* value, int* exists) {
  *exists = 0;
  HKEY opened;
  LONG got = RegOpenKeyExA(RootKey(root), key, 0, KEY_QUERY_VALUE, &opened);
  if (got == ERROR_FILE_NOT_FOUND) return 1;
  if (got != ERROR_SUCCESS) return 0;
  // size goes in as the room, 2048 bytes, and comes back as the length of the data; a larger value
  // fails with ERROR_MORE_DATA and so gives 0.
  DWORD type = 0, size = sizeof value->bytes;
  got = RegQueryValueExA(opened, name, nullptr, &type, value->bytes, &size);
  RegCloseKey(opened);
  if (got == ERROR_FILE_NOT_FOUND) return 1;
  if (got != ERROR_SUCCESS) return 0;
  value->type = type;
  value->size = size;
  *exists = 1;
  return 1;
}

int WriteRegistryValue(int32_t root, const char* key, const char* name,
                       uint32_t type, const void* bytes, uint32_t size) {
  HKEY opened;
  // Opens without creating: a missing key gives 0 here, unlike in the read and remove calls.
  if (!Open(root, key, KEY_SET_VALUE, &opened)) return 0;
  LONG done = RegSetValueExA(opened, name, 0, type,
                             static_cast<const BYTE*>(bytes), size);
  RegCloseKey(opened);
  return done == ERROR_SUCCESS;
}

int RemoveRegistryValue(int32_t root, const char* key, const char* name) {
  HKEY opened;
  LONG got = RegOpenKeyExA(RootKey(root), key, 0, KEY_SET_VALUE, &opened);
  if (got == ERROR_FILE_NOT_FOUND) return 1;
  if (got != ERROR_SUCCESS) return 0;
  LONG done = RegDeleteValueA(opened, name);
  RegCloseKey(opened);
  return done == ERROR_SUCCESS || done == ERROR_FILE_NOT_FOUND;
}
