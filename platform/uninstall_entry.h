// The entry of an installed product in "Add/Remove Programs":
// HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\<key> with
// DisplayName and UninstallString. POSIX has no such register: its entries
// live in this process only (enough for the tests of the core).
#pragma once

// 1 when the key is there.
int UninstallEntryExists(const char* key);
// Makes the key (or updates it) with both values. 1 when done.
int WriteUninstallEntry(const char* key, const char* displayName,
                        const char* uninstallString);
// Removes the key with its values; 1 when it is gone (also when it was).
int RemoveUninstallEntry(const char* key);
