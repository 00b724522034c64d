// A file that one program at a time may have open, such as the journal of a
// running install: while the install runs nobody else opens it, and once the
// program ends, however it ends, the next one can.
#pragma once

#include "platform/file_io.h"

// Creates or empties the file at path for writing, opened for this program
// alone (no sharing on Windows). kNoFile on failure.
FileHandle CreateExclusiveFile(const char* path);

enum class ExclusiveOpen { kOpened, kMissing, kInUse, kFailed };

// Opens an existing file for reading, for this program alone. kInUse when
// another program has it open (never on POSIX, which has no such rule).
ExclusiveOpen OpenExclusiveFile(const char* path, FileHandle* file);
