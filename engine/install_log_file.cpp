/*
 * Keeps an install log in a Win32 file whose handle is file_, null while no log is open.
 * WriteHeader formats its lines in a fixed buffer for WriteLine, and is meant to follow a
 * successful Open.
 */
#include "engine/install_log_file.h"

#include <windows.h>

#include "diskloom_version.h"
#include "installer/install_text.h"

int InstallLog::Open(const char* path) {
  Close();
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // INVALID_HANDLE_VALUE is not null: stored in file_, it would pass for an open log.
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

void InstallLog::WriteHeader(const char* title) {
  char line[512];
  FormatText(line, sizeof line, "install log of %s", title);
  WriteLine(line);
  SYSTEMTIME now;
  GetLocalTime(&now);
  // "2024-03-09 07:05:01": each field of two digits but the year.
  char stamp[] = "0000-00-00 00:00:00";
  const unsigned fields[] = {now.wMonth, now.wDay, now.wHour, now.wMinute,
                             now.wSecond};
  // Fills the year from its last digit: 2024 puts 4 at index 3, then 2, 0 and 2 before it.
  for (unsigned i = 0, year = now.wYear % 10000; i < 4; ++i, year /= 10)
    stamp[3 - i] = static_cast<char>('0' + year % 10);
  for (unsigned i = 0; i < 5; ++i) {
    // Field i starts at 5 + 3 * i, which steps over the separators: the hour, i = 2, lands at 11
    // and 12.
    stamp[5 + 3 * i] = static_cast<char>('0' + fields[i] / 10 % 10);
    stamp[6 + 3 * i] = static_cast<char>('0' + fields[i] % 10);
  }
  FormatText(line, sizeof line,
             "started %s by _install.ovr (" DISKLOOM_PRODUCT_NAME
             ") " DISKLOOM_VERSION,
             stamp);
  WriteLine(line);
  // A command line may be longer than any buffer here: written as it is.
  if (!file_) return;
  // No line end here: WriteLine adds it after the command line.
  DWORD written = 0;
  WriteFile(static_cast<HANDLE>(file_), "command line: ", 14, &written,
            nullptr);
  WriteLine(GetCommandLineA());
}

void InstallLog::Close() {
  if (!file_) return;
  CloseHandle(static_cast<HANDLE>(file_));
  file_ = nullptr;
}
