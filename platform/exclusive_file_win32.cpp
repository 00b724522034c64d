/*
 * Opens files with a share mode of 0, which makes other opens fail while the handle lives; Windows
 * closes it when the process ends, even after a crash.
 */
#include <windows.h>

#include "platform/exclusive_file.h"

FileHandle CreateExclusiveFile(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? kNoFile
                                      : reinterpret_cast<FileHandle>(file);
}

ExclusiveOpen OpenExclusiveFile(const char* path, FileHandle* file) {
  HANDLE handle = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
      return ExclusiveOpen::kMissing;
    }
    // A handle held by this same process also gives a sharing violation, so kInUse does not prove
    // that another program is running.
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION
               ? ExclusiveOpen::kInUse
               : ExclusiveOpen::kFailed;
  }
  *file = reinterpret_cast<FileHandle>(handle);
  return ExclusiveOpen::kOpened;
}
