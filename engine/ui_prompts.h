// The questions the install asks while it runs: the disk prompt, a damaged
// file, and whether to cancel. Each is modal to `owner` and answers to Enter
// and Esc.
#pragma once

#include <windows.h>

// "Please insert disk n" with the folder to look in (folder holds the one
// last looked in, capacity size), OK, Browse and Cancel. 1 with the folder
// on OK; 0 when the user cancels the install (after confirming it).
int AskForDiskFolder(HINSTANCE instance, HWND owner, const char* title,
                     int disk, char* folder, unsigned size);

// A damaged file of a disk: 1 for Retry, 0 for Cancel (after confirming it).
int AskRetryDamagedFile(HWND owner, const char* title, int disk,
                        const char* fileName);

// "Do you want to cancel the installation?" 1 for Yes.
int ConfirmCancelInstall(HWND owner, const char* title);
