/*
 * Formats sizes and tidies typed folders for display and checking, writing into buffers the caller
 * provides.
 */
#include "engine/ui_text.h"

#include <windows.h>

void FormatKilobytes(unsigned long long bytes, char* out) {
  unsigned long long kilobytes = (bytes + 1023) / 1024;
  // Groups of three digits from the right, written backwards first.
  char digits[32];
  int count = 0;
  do {
    // Every fourth place is a comma: 12345 is stored as "543,21" and reversed to "12,345". The
    // loop runs once even for zero, giving "0 KB".
    if (count % 4 == 3) digits[count++] = ',';
    digits[count++] = static_cast<char>('0' + kilobytes % 10);
    kilobytes /= 10;
  } while (kilobytes > 0 && count < 27);
  int at = 0;
  while (count > 0) out[at++] = digits[--count];
  lstrcpyA(out + at, " KB");
}

int TrimFolder(const char* text, char* out, int room) {
  while (*text == ' ' || *text == '\t') ++text;
  int length = lstrlenA(text);
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t'))
    --length;
  while (length > 2 && text[length - 1] == '\\') {
    if (length == 3 && text[1] == ':') break;  // "C:\" keeps its backslash
    --length;
  }
  // Equal is too long as well, since the null needs a place.
  if (length >= room) return 0;
  lstrcpynA(out, text, length + 1);
  return 1;
}
