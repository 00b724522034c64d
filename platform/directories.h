// Files and directories. Results are 1 for success and 0 for failure.
//
// On POSIX hosts they behave as on Windows: a file whose owner-write
// permission is off counts as read-only (it cannot be deleted, replaced or
// overwritten, also not by root), and a rename never replaces an existing
// target.
#pragma once

#include <cstdint>

// windows.h makes ReplaceFile a macro for ReplaceFileA; this header's
// ReplaceFile is another call. Include windows.h first where both are used.
#ifdef ReplaceFile
#undef ReplaceFile
#endif

// _access(path, 0): 1 when a file or directory of that name exists.
int PathExists(const char* path);
// _chdir.
int ChangeWorkingDirectory(const char* path);
// GetCurrentDirectoryA: the full path of the working directory; 0 when it
// does not fit in room bytes.
int GetWorkingDirectory(char* buffer, uint32_t room);
// _mkdir / CreateDirectoryA: one level; fails when the name exists.
int MakeOneDirectory(const char* path);
// _rmdir: fails when the directory is not empty.
int RemoveOneDirectory(const char* path);
// _unlink: fails for a read-only file and for a directory.
int DeleteOneFile(const char* path);
// Removes a symbolic link or junction itself, never what it points to.
int DeleteLink(const char* path);
// rename: moves a file; fails when the target exists.
int RenameFile(const char* from, const char* to);
// Moves a file into place, replacing the target if it exists, unless that is
// read-only (MoveFileEx with MOVEFILE_REPLACE_EXISTING; rename on POSIX).
int ReplaceFile(const char* from, const char* to);
