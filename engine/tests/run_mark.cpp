// The program a product's [Run] and [UninstallRun] lines start in the tests:
//   run_mark MARKS CODE ARG...
// appends a line to MARKS for each argument as it arrived (a file or folder
// that exists gets " (a file)" or " (a folder)"), and "hidden" when it was
// started with its window hidden, then exits with CODE. An argument
// hold=PATH makes it wait, once its lines are written, until PATH exists
// (a minute at most), and then add "released".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  FILE* marks = fopen(argv[1], "ab");
  if (!marks) return 2;
  STARTUPINFOA startup;
  GetStartupInfoA(&startup);
  fprintf(marks, "run_mark %s\r\n", argv[2]);
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) &&
      startup.wShowWindow == SW_HIDE) {
    fprintf(marks, "hidden\r\n");
  }
  const char* hold = nullptr;
  for (int i = 3; i < argc; ++i) {
    DWORD attributes = GetFileAttributesA(argv[i]);
    const char* kind = attributes == INVALID_FILE_ATTRIBUTES     ? ""
                       : (attributes & FILE_ATTRIBUTE_DIRECTORY) ? " (a folder)"
                                                                 : " (a file)";
    fprintf(marks, "%s%s\r\n", argv[i], kind);
    if (strncmp(argv[i], "hold=", 5) == 0) hold = argv[i] + 5;
  }
  fclose(marks);
  for (int i = 0;
       hold && i < 1200 && GetFileAttributesA(hold) == INVALID_FILE_ATTRIBUTES;
       ++i) {
    Sleep(50);
  }
  if (hold && (marks = fopen(argv[1], "ab")) != nullptr) {
    fprintf(marks, "released\r\n");
    fclose(marks);
  }
  return atoi(argv[2]);
}
