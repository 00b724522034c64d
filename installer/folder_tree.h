// Removing a folder whole, as the folder {tmp} stands for goes at the end
// of the install (or uninstall) that made it (see temp_folder.h).
#pragma once

// Removes folder and everything below it; a link or junction inside goes
// itself, what it points to is never entered. 1 when all of it is gone.
int RemoveFolderTree(const char* folder);
