// What the text of a path says of it, without asking the file system.
#pragma once

// 1 for a full path: a drive letter, a colon and a backslash ("C:\...") or a
// network path ("\\server\share..."). A relative one would land wherever the
// working folder happens to be.
int IsFullPath(const char* path);
