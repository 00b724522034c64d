// The wizard's pages of the packager's texts: the licence, which must be
// accepted before Next, and the information shown before the destination
// and after the install. Each page's lParam is the Wizard.
#pragma once

#include <windows.h>

INT_PTR CALLBACK LicenseProc(HWND page, UINT message, WPARAM wParam,
                             LPARAM lParam);
INT_PTR CALLBACK InfoBeforeProc(HWND page, UINT message, WPARAM wParam,
                                LPARAM lParam);
INT_PTR CALLBACK InfoAfterProc(HWND page, UINT message, WPARAM wParam,
                               LPARAM lParam);
