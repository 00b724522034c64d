/*
 * Reads a file's version resource and last-write time, and keeps shared counts as values of one
 * registry key, each named by the file's path. A missing key or value reads as a count of zero,
 * not as a failure, so a caller can tell "no count" from "could not read".
 */
#include <windows.h>

#include "platform/memory_blocks.h"
#include "platform/system_files.h"

namespace {

const char kSharedKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

}  // namespace

int ReadFileVersion(const char* path, uint64_t* version) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(const_cast<char*>(path), &ignored);
  if (size == 0) return 0;
  void* data = HeapAllocate(size);
  if (!data) return 0;
  int found = 0;
  // VerQueryValueA points this into data, so it is read before HeapRelease.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (GetFileVersionInfoA(const_cast<char*>(path), 0, size, data) &&
      VerQueryValueA(data, const_cast<char*>("\\"),
                     reinterpret_cast<void**>(&fixed), &length) &&
      fixed && length >= sizeof *fixed && fixed->dwSignature == 0xFEEF04BD) {
    *version = (static_cast<uint64_t>(fixed->dwFileVersionMS) << 32) |
               fixed->dwFileVersionLS;
    found = 1;
  }
  HeapRelease(data);
  return found;
}

int ReadFileWriteSeconds(const char* path, int64_t* seconds) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FindClose(search);
  // FILETIME counts 100-nanosecond ticks in two halves; 10000000 of them make a second, and the
  // fraction is dropped.
  uint64_t ticks =
      (static_cast<uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) |
      found.ftLastWriteTime.dwLowDateTime;
  *seconds = static_cast<int64_t>(ticks / 10000000u);
  return 1;
}

int ReadSharedCount(const char* path, uint32_t* count) {
  *count = 0;
  HKEY key;
  LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedKey, 0,
                              KEY_QUERY_VALUE, &key);
  // No key means that no file has a count yet.
  if (opened == ERROR_FILE_NOT_FOUND) return 1;
  if (opened != ERROR_SUCCESS) return 0;
  DWORD type = 0, value = 0, size = sizeof value;
  // A value longer than four bytes gives ERROR_MORE_DATA, and the function returns 0; one that
  // fits but has another type or length leaves the count 0 and returns 1.
  LONG read = RegQueryValueExA(key, path, nullptr, &type,
                               reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (read == ERROR_FILE_NOT_FOUND) return 1;
  if (read != ERROR_SUCCESS) return 0;
  // Some installers wrote the count as REG_BINARY: four bytes all the same.
  if ((type == REG_DWORD || type == REG_BINARY) && size == sizeof value) {
    *count = value;
  }
  return 1;
}

int WriteSharedCount(const char* path, uint32_t count) {
  HKEY key;
  DWORD disposition = 0;
  // Opens the key or makes it, so the first count written needs no earlier setup.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedKey, 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                      &disposition) != ERROR_SUCCESS) {
    return 0;
  }
  LONG done;
  if (count == 0) {
    done = RegDeleteValueA(key, path);
    if (done == ERROR_FILE_NOT_FOUND) done = ERROR_SUCCESS;
  } else {
    DWORD value = count;
    done = RegSetValueExA(key, path, 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  RegCloseKey(key);
  return done == ERROR_SUCCESS;
}

int WindowsFolder(char* folder, uint32_t room) {
  UINT length = GetWindowsDirectoryA(folder, room);
  // With too small a buffer the call returns the size it needs, which is not below room; 0 means
  // failure.
  return length != 0 && length < room;
}
