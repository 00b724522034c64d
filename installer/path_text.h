// What the text of a path says of it, without asking the file system.
#pragma once

// 1 for a full path: a drive letter, a colon and a backslash ("C:\...") or a
// network path ("\\server\share..."). A relative one would land wherever the
// working folder happens to be.
int IsFullPath(const char* path);

// 1 for a path rooted as the install's paths are once filled in: "C:\...",
// "\\server..." or, on the POSIX twins, "/...".
int IsRootedPath(const char* path);

// 1 when path lies below folder (a separator after it and something more);
// 0 for an empty or absent folder.
int IsInsideFolder(const char* path, const char* folder);

// Cuts path to its parent ("C:\A\B" to "C:\A", "C:\A" to "C:\"; "/" and "\"
// count as separators). 0, and path unchanged, when it has none ("C:",
// "C:\", "\", "").
int CutToParent(char* path);
