// Directory search (_findfirst, _findnext, _findclose).
//
// On POSIX hosts the search behaves as on Windows: "*.*" matches every name,
// also one without a dot; '*' and '?' match without regard to case. On every
// host a search returns its entries in one fixed order: "." and "..", then by
// name compared after mapping a-z to A-Z, then byte by byte (the Windows
// layer sorts as well, so that FAT, network drives and Wine give the order
// NTFS gives).
#pragma once

#include <cstdint>

#include "platform/path_room.h"

// The platform's record of one found entry.
struct FoundEntry {
  uint32_t attributes;   // kFoundDirectory, kFoundLink and the system's others
  int64_t writeTime;     // seconds since 1970-01-01 UTC; -1 when there is none
  uint32_t size;         // bytes, as the search reports them: 0 for a
                         // directory, modulo 2^32 from 4 GiB on
  char name[kPathRoom];  // the entry's own name, without its directory
};
// Set for a file that cannot be written (on POSIX: owner-write is off).
constexpr uint32_t kFoundReadOnly = 0x01;
// Set for a directory, and for a link to one.
constexpr uint32_t kFoundDirectory = 0x10;
// Set for a symbolic link or junction: a removal deletes the link itself.
constexpr uint32_t kFoundLink = 0x400;
// Set on Windows for a name that the ANSI code page cannot spell exactly: the
// entry cannot be opened under any name the ANSI calls take, and its name
// shows each character that has no spelling as \uXXXX.
constexpr uint32_t kFoundNameNotAnsi = 0x80000000;

typedef intptr_t SearchHandle;
constexpr SearchHandle kNoSearch = -1;

// Opens a search for a pattern (a directory path whose last component may hold
// '*' and '?') and stores the first entry. On POSIX a last component without
// wildcards names the one entry that every other call takes it for. kNoSearch
// when nothing matches or the pattern cannot be searched; found is then
// untouched. "." and ".." are reported like any other entry.
SearchHandle FindFirstEntry(const char* pattern, FoundEntry* found);
// 0 and the next entry, or -1 when there are no more (found untouched).
int FindNextEntry(SearchHandle search, FoundEntry* found);
void CloseSearch(SearchHandle search);
