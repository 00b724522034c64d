// What an install asks of a system file before and after it replaces one:
// its version resource and last-write time (so that a newer file is never
// replaced by an older one), and the count of installed products sharing it
// (HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs on Windows).
#pragma once

#include <cstdint>

// The file version of the file's version resource (GetFileVersionInfo and
// VerQueryValue on "\"), most significant word first: 1.2.3.4 is
// 0x0001000200030004. 1 when the file has one; 0 when not (or never, on
// POSIX, which reads no version resources).
int ReadFileVersion(const char* path, uint64_t* version);

// The file's last-write time in seconds on a scale of the system's own
// (comparable between two files of one machine). 1 when read.
int ReadFileWriteSeconds(const char* path, int64_t* seconds);

// The shared count of a file, by its full path: 0 when it has none. 1 when
// the count could be read (also when there is none), 0 when not.
int ReadSharedCount(const char* path, uint32_t* count);
// Sets the count; 0 removes it. 1 when done. POSIX has no such register: its
// counts live in this process only (enough for the tests of the core).
int WriteSharedCount(const char* path, uint32_t count);

// The Windows folder (GetWindowsDirectory), without a trailing backslash but
// for a root ("C:\\"). 1 when known; never on POSIX.
int WindowsFolder(char* folder, uint32_t room);
