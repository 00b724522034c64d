/*
 * Converts local noon to UTC and stamps it on the open handle.
 */
#include <windows.h>

#include "platform/file_dates.h"

int SetFileWriteDate(FileHandle file, int year, int month, int day) {
  SYSTEMTIME local = {};
  local.wYear = static_cast<WORD>(year);
  local.wMonth = static_cast<WORD>(month);
  local.wDay = static_cast<WORD>(day);
  local.wHour = 12;
  FILETIME localTime, universal;
  // A day that does not exist, such as 30 February, fails here before the file is touched.
  if (!SystemTimeToFileTime(&local, &localTime) ||
      !LocalFileTimeToFileTime(&localTime, &universal)) {
    return 0;
  }
  // The null pointers leave the creation and access times unchanged.
  return SetFileTime(reinterpret_cast<HANDLE>(file), nullptr, nullptr,
                     &universal)
             ? 1
             : 0;
}
