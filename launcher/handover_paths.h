// The paths and the command line that the launcher builds from its own
// directory. Each is formatted into a buffer of fixed room; a text that does
// not fit is refused, never cut.
#pragma once

#include <cstddef>

constexpr size_t kLauncherPathRoom = 260;

constexpr int kEngineFileCount = 5;
// In the order they are copied; the engine first.
extern const char* const kEngineFiles[kEngineFileCount];

extern const char kStagingDirectory[];  // "c:\_install"

// Ends path at its last backslash, searching down to index 1 only: a program
// in a drive's root, A:\LAUNCHER.EXE, gives "A:". A path without such a
// backslash stays whole.
void CutToDirectory(char* path);

// directory + "\" + name, without a second backslash when directory ends in
// one. 1 when it fits in room bytes.
int FormatSourcePath(char* buffer, size_t room, const char* directory,
                     const char* name);
// "c:\_install\" + name.
int FormatDestinationPath(char* buffer, size_t room, const char* name);
// "c:\_install\_install.ovr " + directory: the directory is the rest of the
// engine's command line, as it is, unquoted.
int FormatHandOverCommand(char* buffer, size_t room, const char* directory);

// 1 when every source path and the hand-over command built from directory
// fit in buffers of kLauncherPathRoom bytes.
int LauncherDirectoryFits(const char* directory);
