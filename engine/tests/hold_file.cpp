// Holds a file open without sharing, as a running program holds its own
// file, until RELEASE exists or a minute has passed:
//   hold_file PATH RELEASE
// Prints "held" once the file is open; 1 when it cannot be opened.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  HANDLE file = CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "hold_file: cannot open %s\n", argv[1]);
    return 1;
  }
  printf("held\n");
  fflush(stdout);
  for (int i = 0;
       i < 1200 && GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES;
       ++i) {
    Sleep(50);
  }
  CloseHandle(file);
  return 0;
}
