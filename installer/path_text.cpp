/*
 * Tests the characters of a path in order, so that a short string fails before its end is passed,
 * and cuts a path in place.
 */
#include "installer/path_text.h"

#include "installer/install_text.h"

int IsFullPath(const char* path) {
  char drive = UpperAscii(path[0]);
  if (drive >= 'A' && drive <= 'Z' && path[1] == ':' && path[2] == '\\') {
    return 1;
  }
  return path[0] == '\\' && path[1] == '\\' && path[2] && path[2] != '\\';
}

int IsRootedPath(const char* path) {
  return (path[0] && path[1] == ':' && path[2] == '\\') ||
         (path[0] == '\\' && path[1] == '\\') || path[0] == '/';
}

int IsInsideFolder(const char* path, const char* folder) {
  uint32_t n = folder ? TextLength(folder) : 0;
  // The separator keeps "C:\Apple\x" out of "C:\App": path[6] is 'l'.
  return n > 0 && SamePrefixNoCase(path, folder, n) &&
         (path[n] == '\\' || path[n] == '/') && path[n + 1] != '\0';
}

int CutToParent(char* path) {
  uint32_t n = TextLength(path);
  while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/') --n;
  if (n == 0) return 0;
  // "C:\X" -> "C:\", "\X" -> "\": a root keeps its separator.
  if (n == 1 || (n == 3 && path[1] == ':')) {
    // "C:\" gives n = 3 with nothing after it: it is already a root.
    if (path[n] == '\0') return 0;
    path[n] = '\0';
    return 1;
  }
  path[n - 1] = '\0';
  return 1;
}
