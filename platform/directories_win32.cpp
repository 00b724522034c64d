// Files and directories on Windows, each call the Win32 call of its name.
#include <windows.h>
#undef ReplaceFile  // our own call of that name, not ReplaceFileA

#include "platform/directories.h"
#include "platform/system_calls_win32.h"

int PathExists(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

int ChangeWorkingDirectory(const char* path) {
  return SetCurrentDirectoryA(path) ? 1 : 0;
}

int GetWorkingDirectory(char* buffer, uint32_t room) {
  if (!buffer || room == 0) return 0;
  DWORD length = GetCurrentDirectoryA(room, buffer);
  return length > 0 && length < room ? 1 : 0;
}

int MakeOneDirectory(const char* path) {
  return CreateDirectoryA(path, nullptr) ? 1 : 0;
}

int RemoveOneDirectory(const char* path) {
  return RemoveDirectoryA(path) ? 1 : 0;
}

int DeleteOneFile(const char* path) { return DeleteFileA(path) ? 1 : 0; }

int DeleteLink(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return 0;
  }
  // Both remove the link itself and leave its target alone.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return RemoveDirectoryA(path) ? 1 : 0;
  }
  return DeleteFileA(path) ? 1 : 0;
}

int RenameFile(const char* from, const char* to) {
  return MoveFileA(from, to) ? 1 : 0;
}

int ReplaceFile(const char* from, const char* to) {
  // Windows refuses to replace a read-only file; Wine does not.
  DWORD existing = GetFileAttributesA(to);
  if (existing != INVALID_FILE_ATTRIBUTES &&
      (existing & FILE_ATTRIBUTE_READONLY)) {
    return 0;
  }
  typedef BOOL(WINAPI * MoveFileExFunction)(LPCSTR, LPCSTR, DWORD);
  MoveFileExFunction moveFileEx =
      KernelFunction<MoveFileExFunction>("MoveFileExA");
  if (moveFileEx &&
      moveFileEx(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    return 1;
  }
  // The 9x family has no MoveFileEx: the old file goes first, then the move.
  if (moveFileEx && GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return 0;
  if (!IsFile(from)) return 0;
  if (existing != INVALID_FILE_ATTRIBUTES && !DeleteFileA(to)) return 0;
  return MoveFileA(from, to) ? 1 : 0;
}
