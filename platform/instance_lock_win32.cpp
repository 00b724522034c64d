#include <windows.h>

#include <string>

#include "platform/instance_lock.h"

LockResult LockDirectory(const char* directory, LockHandle* lock) {
  *lock = kNoLock;
  std::string path(directory);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += "diskloom.lock";
  // No sharing: a second opener is refused until this handle closes, which
  // the system does when the process ends; the file goes with it.
  HANDLE file = CreateFileA(
      path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD cause = GetLastError();
    return cause == ERROR_SHARING_VIOLATION ? LockResult::kHeldElsewhere
                                            : LockResult::kUnsupported;
  }
  *lock = reinterpret_cast<LockHandle>(file);
  return LockResult::kTaken;
}

void UnlockDirectory(LockHandle lock) {
  if (lock != kNoLock) CloseHandle(reinterpret_cast<HANDLE>(lock));
}
