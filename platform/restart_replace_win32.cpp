#include <windows.h>

#include "platform/restart_replace.h"

namespace {

unsigned Length(const char* text) {
  unsigned n = 0;
  while (text[n]) ++n;
  return n;
}

int Append(char* buffer, unsigned room, unsigned* used, const char* text) {
  unsigned n = Length(text);
  if (*used + n > room) return 0;
  for (unsigned i = 0; i < n; ++i) buffer[(*used)++] = text[i];
  return 1;
}

// WININIT.INI is read in real mode before Windows starts: it wants short
// names. The [rename] line is "TARGET=SOURCE" ("NUL=SOURCE" deletes SOURCE,
// for a null `to`); the line goes right after the section's head, which is
// made when the file has none.
int ScheduleInWininit(const char* from, const char* to) {
  char shortFrom[MAX_PATH], shortTo[MAX_PATH] = "NUL", path[MAX_PATH];
  DWORD a = GetShortPathNameA(from, shortFrom, sizeof shortFrom);
  DWORD b = to ? GetShortPathNameA(to, shortTo, sizeof shortTo) : 3;
  UINT c = GetWindowsDirectoryA(path, sizeof path - 13);
  if (a == 0 || a >= sizeof shortFrom || b == 0 || b >= sizeof shortTo ||
      c == 0 || c >= sizeof path - 13) {
    return 0;
  }
  if (path[c - 1] != '\\') path[c++] = '\\';
  const char name[] = "WININIT.INI";
  for (unsigned i = 0; i < sizeof name; ++i) path[c + i] = name[i];

  static char old[32768], updated[32768 + 2 * MAX_PATH + 16];
  DWORD oldSize = 0;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    BOOL read = ReadFile(file, old, sizeof old, &oldSize, nullptr);
    DWORD more = 0;
    // A file this large is not what Windows left there: leave it alone.
    if (!read || (oldSize == sizeof old &&
                  ReadFile(file, updated, 1, &more, nullptr) && more != 0)) {
      CloseHandle(file);
      return 0;
    }
    CloseHandle(file);
  }
  // Where the [rename] head ends, if there is one.
  unsigned insertAt = 0;
  for (DWORD i = 0; i + 8 <= oldSize && !insertAt; ++i) {
    if ((i == 0 || old[i - 1] == '\n') &&
        CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, old + i, 8,
                       "[rename]", 8) == CSTR_EQUAL) {
      unsigned j = i + 8;
      while (j < oldSize && old[j] != '\n') ++j;
      insertAt = j < oldSize ? j + 1 : j;
    }
  }
  unsigned used = 0;
  int fits = 1;
  if (insertAt) {
    for (unsigned i = 0; i < insertAt; ++i) updated[used++] = old[i];
    if (updated[used - 1] != '\n')
      fits = Append(updated, sizeof updated, &used, "\r\n");
  } else {
    for (DWORD i = 0; i < oldSize; ++i) updated[used++] = old[i];
    if (used > 0 && updated[used - 1] != '\n')
      fits = Append(updated, sizeof updated, &used, "\r\n");
    fits = fits && Append(updated, sizeof updated, &used, "[rename]\r\n");
  }
  fits = fits && Append(updated, sizeof updated, &used, shortTo) &&
         Append(updated, sizeof updated, &used, "=") &&
         Append(updated, sizeof updated, &used, shortFrom) &&
         Append(updated, sizeof updated, &used, "\r\n");
  for (DWORD i = insertAt; fits && insertAt && i < oldSize; ++i) {
    fits = used < sizeof updated;
    if (fits) updated[used++] = old[i];
  }
  if (!fits) return 0;
  file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  BOOL ok =
      WriteFile(file, updated, used, &written, nullptr) && written == used;
  return CloseHandle(file) && ok;
}

}  // namespace

int IsFileInUse(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return 0;
  }
  DWORD code = GetLastError();
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

typedef BOOL(WINAPI* MoveFileExCall)(LPCSTR, LPCSTR, DWORD);

int ReplaceAtRestart(const char* from, const char* to) {
  // The 9x family has MoveFileExA at most as a stub that fails; looked up,
  // so that the program starts where kernel32 lacks it altogether.
  if (GetVersion() & 0x80000000u) return ScheduleInWininit(from, to);
  MoveFileExCall moveFileEx =
      reinterpret_cast<MoveFileExCall>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleA("kernel32.dll"), "MoveFileExA")));
  if (!moveFileEx) return 0;
  return moveFileEx(from, to,
                    MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING)
             ? 1
             : 0;
}

int DeleteAtRestart(const char* path) {
  if (GetVersion() & 0x80000000u) return ScheduleInWininit(path, nullptr);
  MoveFileExCall moveFileEx = reinterpret_cast<MoveFileExCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                             "MoveFileExA")));
  if (!moveFileEx) return 0;
  return moveFileEx(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ? 1 : 0;
}
