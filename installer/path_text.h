// What the text of a path says of it, without asking the file system.
#pragma once

// 1 for a full path: a drive letter, a colon and a backslash ("C:\...") or a
// network path ("\\server\share..."). A relative one would land wherever the
// working folder happens to be.
int IsFullPath(const char* path);

// Cuts path to its parent ("C:\A\B" to "C:\A", "C:\A" to "C:\"; "/" and "\"
// count as separators). 0, and path unchanged, when it has none ("C:",
// "C:\", "\", "").
int CutToParent(char* path);
