// Creation of a whole directory path, and the working-directory change.
#pragma once

// Creates every missing directory along path, outermost first. 1 when the
// path existed already or everything missing was made, 0 at the first level
// that could not be made (the levels made before it stay).
int MakeDirectoryPath(const char* path);

// 1 when path became the working directory.
int ChangeDirectory(const char* path);
