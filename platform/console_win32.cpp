// The console's key on Windows. The one platform file that uses the C
// runtime: the packager's prompt is written through its buffered output,
// which must be flushed before the wait. No target-machine program calls it.
#include <windows.h>
// windows.h first: the C runtime headers below rely on its types.
#include <conio.h>
#include <io.h>
#include <stdio.h>

#include "platform/console.h"

int ReadOneKey() {
  fflush(stdout);  // the prompt must show before the wait
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  // _isatty also holds for the NUL device, where _getch would wait on a
  // console nobody types into; the console mode tells a real console.
  if (_isatty(0) && GetConsoleMode(input, &mode)) {
    int key = _getch();
    return key == EOF ? kNoKey : key;
  }
  unsigned char byte;
  DWORD got = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE ||
      !ReadFile(input, &byte, 1, &got, nullptr) || got != 1) {
    return kNoKey;
  }
  return byte;
}
