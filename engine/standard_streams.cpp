/*
 * Writes to the standard streams the process was given, with a message box as ShowUsage's way out,
 * and recognises a request for help.
 */
#include "engine/standard_streams.h"

#include <windows.h>

#include "installer/install_text.h"

int WriteStandardText(int error, const char* text) {
  HANDLE stream = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return 0;
  DWORD size = TextLength(text), written = 0;
  // A partial write counts as failure, so ShowUsage then opens its box too.
  return WriteFile(stream, text, size, &written, nullptr) && written == size;
}

void ShowUsage(const char* text, const char* title) {
  if (!WriteStandardText(0, text))
    MessageBoxA(nullptr, text, title, MB_OK | MB_ICONINFORMATION);
}

int AsksForHelp(const char* arguments) {
  const char* start = arguments;
  while (*start == ' ' || *start == '\t') ++start;
  unsigned n = TextLength(start);
  while (n > 0 && (start[n - 1] == ' ' || start[n - 1] == '\t')) --n;
  // Testing the length makes the prefix match exact: " /? " passes, "/?x" has n = 3 and does not.
  return (n == 2 && SamePrefixNoCase(start, "/?", 2)) ||
         (n == 6 && SamePrefixNoCase(start, "--help", 6));
}
