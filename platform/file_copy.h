// One file copied to a full target path, never onto its own source (the
// same-file check is IsSameFile of file_io.h), and the platform's own copy
// into a directory.
#pragma once

// Copies source byte for byte to target, created or replaced. Refused (0,
// the target untouched) when target is read-only, when source cannot be
// opened or is a directory, and when both name one file. A copy that fails
// on the way is removed, never left half-made under the target's name.
// 1 when the whole file was copied.
int CopyOneFile(const char* source, const char* target);

// The platform's own copy of one file into a directory under the same name,
// byte for byte, with no command processor in between: "cp" started with an
// argument vector on POSIX, an in-process copy on Windows. 1 when the copy
// was made.
int CopyFileToDirectory(const char* source, const char* directory);
// The command word that CopyFileToDirectory stands for, for echoing the copy
// command line: "cp" on POSIX, "copy" on Windows.
extern const char kCopyCommandWord[];
