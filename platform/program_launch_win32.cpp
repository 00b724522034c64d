/*
 * Copies the command line, starts the program with CreateProcessA and, only when asked, blocks
 * until it ends to read its exit code.
 */
#include <windows.h>

#include "platform/program_launch.h"

int LaunchProgram(const char* program, const char* commandLine,
                  const char* folder, const LaunchOptions& options,
                  uint32_t* exitCode) {
  // CreateProcessA may write into the command line: a copy of our own.
  char line[2048];
  DWORD n = 0;
  for (; commandLine[n]; ++n) {
    // 2047 characters fit beside the terminator; a longer line is refused before anything starts,
    // not cut short.
    if (n + 1 >= sizeof line) return 0;
    line[n] = commandLine[n];
  }
  line[n] = '\0';
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  if (options.hidden) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
  }
  PROCESS_INFORMATION process;
  // The application name in full: CreateProcess then searches nowhere.
  if (!CreateProcessA(program, line, nullptr, nullptr, FALSE, 0, nullptr,
                      folder && folder[0] ? folder : nullptr, &startup,
                      &process)) {
    return 0;
  }
  CloseHandle(process.hThread);
  int ok = 1;
  *exitCode = 0;
  if (options.wait) {
    DWORD code = 0;
    // A failed wait skips the exit code query, so the caller gets 0 with code 0.
    ok = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
         GetExitCodeProcess(process.hProcess, &code);
    *exitCode = code;
  }
  // Closing the handle does not end a program that is still running.
  CloseHandle(process.hProcess);
  return ok;
}
