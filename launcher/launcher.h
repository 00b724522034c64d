// The launcher's start-up: defer to a running launcher, show the splash,
// copy the installer engine and its four companion files into "c:\_install"
// and start the engine there with the launcher's own directory.
#pragma once

#include <windows.h>

#include <cstddef>

// Found by FindWindowA: a window of this class means a launcher is running.
extern const char kSplashClassName[];
// The icon group of the program file, which the class shows too.
extern const int kIconResource;

// The windowed entry point; only the instance is used. Always 0.
int LauncherMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                 int showCommand);

// Registers the splash window's class: redrawn whole on resizing, the
// hollow brush (the window procedure paints every pixel), the arrow cursor
// and the program's icon. The launcher goes on if this fails.
int RegisterSplashClass(HINSTANCE instance);

// The directory of the running program, without a trailing backslash ("A:"
// for a program in a drive's root). 1 when the program's path fitted in size
// bytes; 0 (and an empty buffer) when it did not, rather than a cut path.
int ModuleDirectory(HINSTANCE instance, char* buffer, size_t size);

// Copies the five files, in order, from launcherDirectory into the staging
// directory. 1 when all five were copied; 0 after the first failure, which
// has been shown in a message box owned by window.
int CopyEngineFiles(HWND window, const char* launcherDirectory);

// A byte-for-byte copy that creates or replaces the destination. 1 when the
// whole source was read and written, or when both paths name the same file
// (left untouched); 0 when a file could not be opened, read, written or
// closed (a copy that failed on the way is removed).
int CopyFileBytes(const char* sourcePath, const char* destinationPath);
