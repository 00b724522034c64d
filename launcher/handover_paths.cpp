/*
 * Every path and the command line go through one bounded join, so the length check sits in a
 * single place. LauncherDirectoryFits runs the source and command formatters on a scratch buffer,
 * so a directory it accepts cannot fail in them later with buffers of that size.
 */
#include "launcher/handover_paths.h"

#include <cstring>
#include <initializer_list>

const char* const kEngineFiles[kEngineFileCount] = {
    "_install.ovr", "setup.ini", "setup.inf", "lzexpand.dll", "lz32.dll"};

const char kStagingDirectory[] = "c:\\_install";

namespace {

// The three texts one after another. 1 when they and the terminator fit in
// room bytes; otherwise 0, and the buffer holds as much as fitted.
int Join(char* buffer, size_t room, const char* a, const char* b,
         const char* c) {
  if (room == 0) return 0;
  size_t used = 0;
  for (const char* part : {a, b, c}) {
    for (; *part; ++part) {
      // One byte stays reserved for the terminator: with room 4, "abc" fits and a fourth character
      // is refused.
      if (used + 1 == room) {
        buffer[used] = '\0';
        return 0;
      }
      buffer[used++] = *part;
    }
  }
  buffer[used] = '\0';
  return 1;
}

}  // namespace

void CutToDirectory(char* path) {
  for (size_t i = strlen(path); i > 1; --i) {
    if (path[i - 1] == '\\') {
      path[i - 1] = '\0';
      return;
    }
  }
}

int FormatSourcePath(char* buffer, size_t room, const char* directory,
                     const char* name) {
  size_t length = strlen(directory);
  // The length is tested first, so an empty directory never reads index -1.
  const char* separator =
      (length > 0 && directory[length - 1] == '\\') ? "" : "\\";
  return Join(buffer, room, directory, separator, name);
}

int FormatDestinationPath(char* buffer, size_t room, const char* name) {
  return Join(buffer, room, kStagingDirectory, "\\", name);
}

int FormatHandOverCommand(char* buffer, size_t room, const char* directory) {
  return Join(buffer, room, kStagingDirectory, "\\_install.ovr ", directory);
}

int LauncherDirectoryFits(const char* directory) {
  char buffer[kLauncherPathRoom];
  // The 12-character names set the limit here, 246; the command's is 234.
  for (const char* name : kEngineFiles) {
    if (!FormatSourcePath(buffer, sizeof buffer, directory, name)) return 0;
  }
  return FormatHandOverCommand(buffer, sizeof buffer, directory);
}
