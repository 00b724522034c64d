// Reading and writing files through the system: whole or as a stream, and a
// new file written beside its target under a temporary name, then moved into
// place, so that a failed write never leaves a file under the target's name.
//
// The build picks file_io_win32.cpp or file_io_posix.cpp. The Windows file
// calls Win32 alone, never the C runtime, and nothing newer than Windows 95 /
// NT 4, so that programs linked without the C runtime can use it. The rules
// of name_lookup.h and directories.h hold here too: on POSIX a backslash
// separates and a name matches without regard to case; a read-only file is
// never replaced.
// Results are 1 for success and 0 for failure; after a failure LastFileError
// gives the system's code for it.
#pragma once

#include <cstdint>

#include "platform/memory_blocks.h"

// An open file: a descriptor on POSIX, a HANDLE on Windows.
typedef intptr_t FileHandle;
constexpr FileHandle kNoFile = -1;

// ---------------------------------------------------------------------------
// What a path names.

enum class PathKind { kMissing, kFile, kDirectory, kOther };

struct PathFacts {
  PathKind kind;  // kOther: a device, a pipe and the like
  uint64_t size;  // bytes of a file; 0 for anything else
};

// Links are followed. 1 when the facts could be read, also when the path
// names nothing (kind kMissing); 0 when the system could not tell.
int ReadPathFacts(const char* path, PathFacts* facts);
// 1 when both paths name one existing file or folder (under any spelling, or
// through a link), 0 otherwise (a folder on the 9x family: by its full path).
int IsSameFile(const char* first, const char* second);

// 1 when path itself (not followed) is a symbolic link, a junction or
// another reparse point; 0 when it is not, or names nothing.
int IsLinkPath(const char* path);

// ---------------------------------------------------------------------------
// Streams.

// Opens an existing file for reading; kNoFile on failure.
FileHandle OpenFileForReading(const char* path);
// Reads up to room bytes; *got is 0 at the end of the file.
int ReadFromFile(FileHandle file, void* buffer, uint32_t room, uint32_t* got);
// Writes all size bytes.
int WriteToFile(FileHandle file, const void* data, uint32_t size);
// 1 when the file was closed and everything written reached the system.
int CloseFile(FileHandle file);

// Reads a whole file into a new movable block (memory_blocks.h), which the
// caller frees with FreeBlock; *size is the file's size (the block may hold
// a byte more for an empty file). 0 for a file of 4 GiB or more.
int ReadWholeFile(const char* path, BlockHandle* block, uint32_t* size);

// ---------------------------------------------------------------------------
// Writing a file whole or not at all.

// Creates a new, empty file in the directory of target, under a name that
// no other file there has (".<target's name>.<8 hex digits>.tmp"), open for
// writing; its path goes to temporary (room bytes). kNoFile on failure,
// also when the name does not fit.
FileHandle CreateFileBeside(const char* target, char* temporary, uint32_t room);
// Moves a closed file into place under target's name, replacing a file that
// is there, unless that file is read-only or a directory. An existing
// target keeps its spelling.
int MoveFileIntoPlace(const char* from, const char* target);

// ---------------------------------------------------------------------------
// Errors.

// The system's code of the last failure of this thread (errno on POSIX,
// GetLastError on Windows).
int LastFileError();
// The system's one-line text for a code, without a line end, cut to fit
// room bytes.
void DescribeFileError(int code, char* buffer, uint32_t room);
