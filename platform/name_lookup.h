// Paths as the system spells them. On POSIX hosts the layer names files as
// the Windows file system does, because the builder relies on it: in every
// call that takes a path, a backslash counts as a separator, and a name that
// has no exact match is matched without regard to case among the entries of
// its directory ("temp" and "TEMP" name one directory).
#pragma once

#include <cstdint>

// The separator of native paths: '\\' on Windows, '/' on POSIX.
extern const char kPathSeparator;

// The path as the system spells it: separators made native and, on POSIX,
// each existing component spelled as its directory spells it. A component
// that does not exist, and everything after it, is kept as given. 0 when the
// result does not fit in room bytes.
int ResolvePath(const char* path, char* buffer, uint32_t room);
