// The entry of an installed product in "Add/Remove Programs":
// HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\<key> with
// DisplayName and UninstallString. POSIX has no such register: its entries
// live in this process only (enough for the tests of the core).
#pragma once

#include <cstdint>

// 1 when the key is there.
int UninstallEntryExists(const char* key);
// Makes the key (or updates it) with both values. 1 when done.
int WriteUninstallEntry(const char* key, const char* displayName,
                        const char* uninstallString);
// Removes the key with its values; 1 when it is gone (also when it was).
int RemoveUninstallEntry(const char* key);

// A text value (REG_SZ) of an existing key. 1 when read; 0 when the key or
// the value is missing, is of another type or does not fit in room bytes.
int ReadUninstallValue(const char* key, const char* name, char* value,
                       uint32_t room);
// Sets a text value of an existing key, or removes it for a null value (1
// also when it was not there). 1 when done.
int WriteUninstallValue(const char* key, const char* name, const char* value);
