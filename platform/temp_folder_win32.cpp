/*
 * Tries up to 64 names under the user's temporary folder. Forming a name reserves nothing: only a
 * successful CreateDirectoryA claims it.
 */
#include <windows.h>

#include "platform/temp_folder.h"

int MakeTemporaryFolder(char* folder, uint32_t room) {
  char base[MAX_PATH];
  DWORD n = GetTempPathA(sizeof base, base);
  if (n == 0 || n >= sizeof base) return 0;
  if (base[n - 1] == '\\') base[--n] = '\0';
  DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 12);
  for (DWORD attempt = 0; attempt < 64; ++attempt) {
    // DLxxxxxx: eight characters, a name every file system of the era takes.
    DWORD value = (seed + attempt * 2654435761u) & 0xFFFFFF;
    // Ten more than the base: a backslash, the eight characters and the terminator.
    if (n + 10 > room) return 0;
    DWORD at = 0;
    for (; at < n; ++at) folder[at] = base[at];
    folder[at++] = '\\';
    folder[at++] = 'D';
    folder[at++] = 'L';
    for (int shift = 20; shift >= 0; shift -= 4) {
      folder[at++] = "0123456789ABCDEF"[(value >> shift) & 0xF];
    }
    folder[at] = '\0';
    if (CreateDirectoryA(folder, nullptr)) return 1;
    // Only a taken name is worth another try; any other error ends the search.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return 0;
  }
  return 0;
}
