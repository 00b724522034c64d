// The alert sound on Windows, apart from console_win32.cpp: the installer's
// programs sound it too, and they have no C runtime.
#include <windows.h>

#include "platform/console.h"

void AlertBeep() { MessageBeep(0xFFFF); }
