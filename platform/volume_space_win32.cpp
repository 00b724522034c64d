/*
 * Works on the root that RootOf cuts from a path, so a path without a drive or a leading double
 * backslash gives 0. ReadVolumeSpace takes the cluster size and a first free count from
 * GetDiskFreeSpaceA, then prefers the count of GetDiskFreeSpaceExA where that call exists and
 * succeeds. SameVolume compares two roots as text.
 */
#include <windows.h>

#include "platform/ascii_case.h"
#include "platform/volume_space.h"

namespace {

// The root a path lies on, with its backslash: "C:\" or "\\server\share\".
// The first Windows 95 takes nothing else for GetDiskFreeSpaceA.
int RootOf(const char* path, char* root, unsigned room) {
  unsigned n = 0;
  if (((path[0] >= 'A' && path[0] <= 'Z') ||
       (path[0] >= 'a' && path[0] <= 'z')) &&
      path[1] == ':') {
    n = 2;
  } else if (path[0] == '\\' && path[1] == '\\') {
    int separators = 0;
    for (n = 2; path[n]; ++n) {
      // The second backslash after the leading pair ends the share name: \\srv\data\dir stops at n
      // = 10, which gives the root \\srv\data\.
      if (path[n] == '\\' && ++separators == 2) break;
    }
  } else {
    return 0;
  }
  if (n + 2 > room) return 0;
  for (unsigned i = 0; i < n; ++i) root[i] = path[i];
  root[n] = '\\';
  root[n + 1] = '\0';
  return 1;
}

// The type for a call looked up at run time: importing it directly would keep the program from
// loading where the system lacks it.
typedef BOOL(WINAPI* FreeSpaceEx)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER,
                                  PULARGE_INTEGER);

}  // namespace

int ReadVolumeSpace(const char* folder, VolumeSpace* space) {
  char root[MAX_PATH];
  if (!RootOf(folder, root, sizeof root)) return 0;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0,
        clusters = 0;
  if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector,
                         &freeClusters, &clusters)) {
    return 0;
  }
  space->clusterBytes = sectorsPerCluster * bytesPerSector;
  if (space->clusterBytes == 0) space->clusterBytes = 1;
  // Widened before the multiplication, since the product can pass 32 bits: 200000 clusters of
  // 32768 bytes are 6553600000 bytes.
  space->freeBytes = static_cast<uint64_t>(freeClusters) * space->clusterBytes;
  // Windows 95 before OSR2 lacks the Ex call, and its counts stop at 2 GB.
  FreeSpaceEx ex = reinterpret_cast<FreeSpaceEx>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA")));
  ULARGE_INTEGER available, total, totalFree;
  if (ex && ex(root, &available, &total, &totalFree)) {
    // The bytes available to the caller, which a quota can hold below the volume's total.
    space->freeBytes = available.QuadPart;
  }
  return 1;
}

int SameVolume(const char* first, const char* second) {
  char a[MAX_PATH], b[MAX_PATH];
  if (!RootOf(first, a, sizeof a) || !RootOf(second, b, sizeof b)) return 0;
  for (unsigned i = 0;; ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return 0;
    // Reached only while both characters match, so a zero here ends both roots at once.
    if (!a[i]) return 1;
  }
}
