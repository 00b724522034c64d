// The full-screen window behind the installer's pages: the product's title
// over the classic blue gradient, and the current disk's picture scaled to
// fill the screen, its proportions kept.
#pragma once

#include <windows.h>

// Creates and shows the window; null when it could not be made (the pages
// then run without it).
HWND CreateBackgroundWindow(HINSTANCE instance, const char* title);

// Shows the picture of disk `disk` from the folder where that disk was found
// (FOLDER\BACK\BACKn.PCX, compressed). A disk whose picture is missing,
// unreadable or damaged keeps the picture last shown (the plain background
// before any). Nothing is reloaded for the disk that is already shown.
void ShowDiskPicture(HWND background, const char* diskFolder, int disk);

void DestroyBackgroundWindow(HWND background);
