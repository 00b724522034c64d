// The one-file copy on Windows, with the Win32 file calls alone (it is linked
// into the target-machine programs).
#include <windows.h>

#include "platform/file_copy.h"
#include "platform/file_io.h"
#include "platform/path_room.h"
#include "platform/text_win32.h"

const char kCopyCommandWord[] = "copy";

namespace {

// Closes a file handle however the copy ends.
struct OpenHandle {
  HANDLE handle;
  explicit OpenHandle(HANDLE h) : handle(h) {}
  ~OpenHandle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;
  bool Valid() const { return handle != INVALID_HANDLE_VALUE; }
};

bool SameFileIndex(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  if (!GetFileInformationByHandle(a, &x) ||
      !GetFileInformationByHandle(b, &y)) {
    return false;
  }
  // A system that keeps no index gives 0 for every file.
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow &&
         (x.nFileIndexHigh | x.nFileIndexLow) != 0;
}

bool CopyContents(HANDLE from, HANDLE to) {
  static char chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, chunk, sizeof chunk, &got, nullptr)) return false;
    if (got == 0) return true;
    DWORD written = 0;
    if (!WriteFile(to, chunk, got, &written, nullptr) || written != got) {
      return false;
    }
  }
}

}  // namespace

int CopyOneFile(const char* source, const char* target) {
  if (!source || !target) return 0;
  // A read-only target is refused outright: Windows would refuse to open it,
  // but Wine run as root would not.
  DWORD existing = GetFileAttributesA(target);
  if (existing != INVALID_FILE_ATTRIBUTES &&
      (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    return 0;
  }
  if (IsSameFile(source, target)) return 0;
  OpenHandle from(CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!from.Valid()) return 0;
  // Opened without truncating, so that a copy onto the source itself (under
  // a name the checks above missed) is refused before anything is lost.
  OpenHandle to(CreateFileA(target, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!to.Valid()) return 0;
  if (SameFileIndex(from.handle, to.handle)) return 0;
  if (SetFilePointer(to.handle, 0, nullptr, FILE_BEGIN) ==
          INVALID_SET_FILE_POINTER ||
      !SetEndOfFile(to.handle) || !CopyContents(from.handle, to.handle)) {
    CloseHandle(to.handle);
    to.handle = INVALID_HANDLE_VALUE;
    DeleteFileA(target);  // no half-copied file is left behind
    return 0;
  }
  return 1;
}

int CopyFileToDirectory(const char* source, const char* directory) {
  if (!source || !directory || !*directory) return 0;
  const char* name = source;
  for (const char* p = source; *p; ++p) {
    if (IsSeparator(*p) || *p == ':') name = p + 1;
  }
  if (!*name) return 0;
  char target[kPathRoom];
  BoundedText text(target, sizeof target);
  text.Add(directory);
  if (!IsSeparator(text.Last()) && text.Last() != ':') text.Add('\\');
  text.Add(name);
  if (!text.Fits()) return 0;
  return CopyOneFile(source, target);
}
