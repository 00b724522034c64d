// Keys of INI files through the system's profile calls, by the file's full
// path: on the 9x family WIN.INI and SYSTEM.INI must be written this way
// (the system caches them), and on NT the calls follow the file's mapping.
// POSIX has no profile calls: its twin keeps the files in this process,
// enough for the tests of the core.
#pragma once

#include <cstdint>

// The longest value the installer reads back, keeps or restores.
constexpr uint32_t kProfileValueRoom = 256;

// Reads key of section: 1 with *exists set (and value filled when it
// exists); 0 when the value does not fit in kProfileValueRoom.
int ReadProfileValue(const char* file, const char* section, const char* key,
                     char* value, int* exists);
// 1 when the section holds at least one key.
int ProfileSectionHasKeys(const char* file, const char* section);
// Writes the key (the file and section made when missing). 1 when done.
int WriteProfileValue(const char* file, const char* section, const char* key,
                      const char* value);
// Removes the key, or the whole section. 1 when done.
int RemoveProfileKey(const char* file, const char* section, const char* key);
int RemoveProfileSection(const char* file, const char* section);
// 1 when the file is there; removes it (1 when gone).
int ProfileFileExists(const char* file);
int DeleteProfileFile(const char* file);
// 1 when the file holds a key (a line other than a heading, a comment or
// blanks).
int ProfileFileHoldsKeys(const char* file);
