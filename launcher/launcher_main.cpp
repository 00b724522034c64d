/*
 * Passes Windows' program entry straight to LauncherMain and returns its result.
 */
#include <windows.h>

#include "launcher/launcher.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                   int showCommand) {
  return LauncherMain(instance, previous, commandLine, showCommand);
}
