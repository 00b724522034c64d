// The shell's folder browser, looked up at run time: the first shell of
// Windows 95 and NT 4 has it, but a system without it still installs (the
// folder is then typed).
#pragma once

#include <windows.h>

// 1 when the shell offers the folder browser.
int FolderBrowserAvailable();

// Shows the browser owned by `owner` with `prompt` above the tree; on OK
// puts the chosen folder into folder (capacity MAX_PATH) and returns 1.
int BrowseForFolder(HWND owner, const char* prompt, char* folder);
