// Keys and values of the registry, with the calls Windows 95 and NT 4 both
// have. POSIX has no registry: its twin keeps one in this process, enough
// for the tests of the core, with failures a test can inject.
#pragma once

#include <cstdint>

enum RegistryRoot : int32_t {
  kRegistryMachine = 1,  // HKEY_LOCAL_MACHINE
  kRegistryUser = 2,     // HKEY_CURRENT_USER
  kRegistryClasses = 3,  // HKEY_CLASSES_ROOT
};

// The system's own numbers of the types.
enum RegistryType : uint32_t {
  kRegistryString = 1,        // REG_SZ
  kRegistryExpandString = 2,  // REG_EXPAND_SZ
  kRegistryBinary = 3,        // REG_BINARY
  kRegistryDword = 4,         // REG_DWORD
};

// The largest value the installer keeps or restores.
constexpr uint32_t kRegistryValueMax = 2048;

struct RegistryValue {
  uint32_t type;
  uint32_t size;
  uint8_t bytes[kRegistryValueMax];
};

// 1 when the key is there.
int RegistryKeyExists(int32_t root, const char* key);
// Makes the key (its parents must be there). 1 when it is there afterwards.
int MakeRegistryKey(int32_t root, const char* key);
// Removes the key when it holds no value and no key. 1 when it is gone (or
// was); 0 when it holds something or cannot be removed.
int RemoveRegistryKeyIfEmpty(int32_t root, const char* key);
// Removes the key and everything below it. 1 when gone (or it was).
int RemoveRegistryTree(int32_t root, const char* key);

// Reads value `name` ("" the default value) of key: 1 with *exists set
// (0 when the key or the value is not there); 0 when it cannot be read or
// is larger than kRegistryValueMax.
int ReadRegistryValue(int32_t root, const char* key, const char* name,
                      RegistryValue* value, int* exists);
// Writes the value into the existing key. 1 when done.
int WriteRegistryValue(int32_t root, const char* key, const char* name,
                       uint32_t type, const void* bytes, uint32_t size);
// Removes the value; 1 when it is gone (also when it was).
int RemoveRegistryValue(int32_t root, const char* key, const char* name);
