/*
 * Writes a log through a Win32 handle kept in file_, which is null while no log is open. Open
 * drops any earlier log first, and WriteLine and Close do nothing when file_ is null.
 */
#include "engine/install_log.h"

#include <windows.h>

#include "installer/install_text.h"

int InstallLog::Open(const char* path) {
  Close();
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  file_ = file;
  return 1;
}

void InstallLog::WriteLine(const char* text) {
  if (!file_) return;
  DWORD written = 0;
  WriteFile(static_cast<HANDLE>(file_), text, TextLength(text), &written,
            nullptr);
  WriteFile(static_cast<HANDLE>(file_), "\r\n", 2, &written, nullptr);
}

void InstallLog::Close() {
  if (!file_) return;
  CloseHandle(static_cast<HANDLE>(file_));
  file_ = nullptr;
}
