#include "support/directory_path.h"

#include <cstring>

#include "platform/directories.h"
#include "support/scratch_buffer.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Makes the prefix of path in front of position end unless it exists.
int MakePrefix(const char* path, size_t end, char* buffer) {
  std::memcpy(buffer, path, end);
  buffer[end] = '\0';
  return PathExists(buffer) || MakeOneDirectory(buffer);
}

}  // namespace

int MakeDirectoryPath(const char* path) {
  // An existing entry counts, even a plain file: nothing is made.
  if (PathExists(path)) return 1;
  size_t length = std::strlen(path);
  ScratchBuffer prefix(static_cast<uint32_t>(length + 1));
  if (!prefix.data) return 0;
  char* buffer = static_cast<char*>(prefix.data);

  // Pass over the "X:" of a drive path and the separator behind it. The
  // first character of any other path is scanned too, so that a one-letter
  // name is made rather than passed over.
  size_t start = 0;
  if (length >= 2 && path[1] == ':') {
    start = (length >= 3 && IsSeparator(path[2])) ? 3 : 2;
  }
  size_t componentLength = 0;
  for (size_t p = start; p < length; ++p) {
    if (!IsSeparator(path[p])) {
      ++componentLength;
    } else if (componentLength > 0) {
      componentLength = 0;
      if (!MakePrefix(path, p, buffer)) return 0;
    }
  }
  if (componentLength > 0 && !MakePrefix(path, length, buffer)) return 0;
  return 1;
}

int ChangeDirectory(const char* path) { return ChangeWorkingDirectory(path); }
