#include "launcher/handover_paths.h"

#include <cstdio>
#include <cstring>

const char* const kEngineFiles[kEngineFileCount] = {
    "_install.ovr", "setup.ini", "setup.inf", "lzexpand.dll", "lz32.dll"};

const char kStagingDirectory[] = "c:\\_install";

namespace {

// snprintf reports the length it needed; anything at or past the room means
// the text was cut.
int Fits(int needed, size_t room) {
  return needed >= 0 && static_cast<size_t>(needed) < room;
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
  const char* separator =
      (length > 0 && directory[length - 1] == '\\') ? "" : "\\";
  return Fits(snprintf(buffer, room, "%s%s%s", directory, separator, name),
              room);
}

int FormatDestinationPath(char* buffer, size_t room, const char* name) {
  return Fits(snprintf(buffer, room, "c:\\_install\\%s", name), room);
}

int FormatHandOverCommand(char* buffer, size_t room, const char* directory) {
  return Fits(
      snprintf(buffer, room, "c:\\_install\\_install.ovr %s", directory), room);
}

int LauncherDirectoryFits(const char* directory) {
  char buffer[kLauncherPathRoom];
  for (const char* name : kEngineFiles) {
    if (!FormatSourcePath(buffer, sizeof buffer, directory, name)) return 0;
  }
  return FormatHandOverCommand(buffer, sizeof buffer, directory);
}
