// Where the engine's windows stand: in the middle of the screen's work area
// (the screen less the taskbar), the wizard and every box alike, as the
// installers of its day stood.
#pragma once

#include <windows.h>

// The work area: SPI_GETWORKAREA, else the whole screen.
RECT WorkArea();

// Moves window, its size kept, to the middle of the work area. One larger
// than the work area keeps its top left corner on it, so that its caption
// stays in reach.
void CenterOnWorkArea(HWND window);

// From now on, every dialog box and message box that this thread shows is
// put in the middle of the work area as it first becomes active.
void CenterEveryBox();
