// File reading and writing on 32-bit Windows through Win32 alone: programs
// for the target machine link this file without the C runtime, so it calls
// no C runtime function (texts are measured and copied by hand), and nothing
// that Windows 95 or NT 4 lacks (MoveFileExA is looked up when it is needed).
#include <windows.h>
#undef ReplaceFile  // directories.h has its own call of that name

#include "platform/ascii_case.h"
#include "platform/file_io.h"

namespace {

// Win32 headers of some ages lack this code.
constexpr DWORD kFileTooLarge = 223;  // ERROR_FILE_TOO_LARGE

// Appends text at *used of buffer; 0 when it (and the final zero) would not
// fit in room bytes.
int Append(char* buffer, uint32_t room, uint32_t* used, const char* text) {
  for (; *text; ++text) {
    if (*used + 1 >= room) return 0;
    buffer[(*used)++] = *text;
  }
  buffer[*used] = '\0';
  return 1;
}

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The length of the directory part of path, its last separator included.
uint32_t DirectoryLength(const char* path) {
  uint32_t length = 0;
  for (uint32_t i = 0; path[i]; ++i) {
    if (IsSeparator(path[i])) length = i + 1;
  }
  return length;
}

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle AsFile(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoFile
                                        : reinterpret_cast<FileHandle>(handle);
}

// The file's volume and index; 0 when the system does not give them.
bool FileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* info) {
  // No access asked for: the identity can be read also from a file that
  // someone holds open. Backup semantics let NT open a folder as well.
  HANDLE handle =
      CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BOOL known = GetFileInformationByHandle(handle, info);
  CloseHandle(handle);
  return known != 0;
}

// 1 for a device or a pipe (NUL, COM1; under Wine a host's FIFO or device
// node, which has no attributes): what opens as anything but a disk file.
// No access is asked for, so the open never waits on a pipe.
bool IsDeviceOrPipe(const char* path) {
  HANDLE handle =
      CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD type = GetFileType(handle);
  CloseHandle(handle);
  return type != FILE_TYPE_DISK && type != FILE_TYPE_UNKNOWN;
}

}  // namespace

int ReadPathFacts(const char* path, PathFacts* facts) {
  if (!facts) return 0;
  facts->kind = PathKind::kMissing;
  facts->size = 0;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (IsMissing(error)) return 1;
    if (IsDeviceOrPipe(path)) {
      facts->kind = PathKind::kOther;
      return 1;
    }
    SetLastError(error);
    return 0;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    facts->kind = PathKind::kDirectory;
    return 1;
  }
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE || IsDeviceOrPipe(path)) {
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    facts->kind = PathKind::kOther;  // a device such as NUL
    return 1;
  }
  FindClose(search);
  facts->kind = PathKind::kFile;
  facts->size =
      static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
  return 1;
}

int IsSameFile(const char* first, const char* second) {
  BY_HANDLE_FILE_INFORMATION a, b;
  bool haveFirst = FileIdentity(first, &a);
  bool haveSecond = haveFirst && FileIdentity(second, &b);
  if (!haveSecond) return 0;
  if (a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
      a.nFileIndexHigh == b.nFileIndexHigh &&
      a.nFileIndexLow == b.nFileIndexLow &&
      (a.nFileIndexHigh | a.nFileIndexLow) != 0) {
    return 1;
  }
  // Where the system gives no index, one full path under two spellings.
  char fullFirst[MAX_PATH], fullSecond[MAX_PATH];
  DWORD n = GetFullPathNameA(first, MAX_PATH, fullFirst, nullptr);
  DWORD m = GetFullPathNameA(second, MAX_PATH, fullSecond, nullptr);
  return n > 0 && n < MAX_PATH && m > 0 && m < MAX_PATH &&
                 SameTextButCase(fullFirst, fullSecond)
             ? 1
             : 0;
}

int IsLinkPath(const char* path) {
  // FILE_ATTRIBUTE_REPARSE_POINT, which the 9x family never sets.
  constexpr DWORD kReparsePoint = 0x400;
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & kReparsePoint) != 0;
}

FileHandle OpenFileForReading(const char* path) {
  return AsFile(CreateFileA(path, GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

int ReadFromFile(FileHandle file, void* buffer, uint32_t room, uint32_t* got) {
  DWORD n = 0;
  BOOL ok = ReadFile(AsHandle(file), buffer, room, &n, nullptr);
  *got = ok ? n : 0;
  return ok ? 1 : 0;
}

int WriteToFile(FileHandle file, const void* data, uint32_t size) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(AsHandle(file), next, size, &written, nullptr)) return 0;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return 0;
    }
    next += written;
    size -= written;
  }
  return 1;
}

int CloseFile(FileHandle file) {
  if (file == kNoFile) return 0;
  return CloseHandle(AsHandle(file)) ? 1 : 0;
}

int ReadWholeFile(const char* path, BlockHandle* block, uint32_t* size) {
  // A pipe (under Wine a host's FIFO) could keep a read waiting for ever.
  if (IsDeviceOrPipe(path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FileHandle file = OpenFileForReading(path);
  if (file == kNoFile) return 0;
  DWORD high = 0;
  DWORD length = GetFileSize(AsHandle(file), &high);
  DWORD refused = 0;
  if (length == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
    refused = GetLastError();
  } else if (high != 0) {
    refused = kFileTooLarge;
  }
  BlockHandle whole = nullptr;
  if (!refused && !(whole = AllocateMovableBlock(length))) {
    refused = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (refused) {
    CloseFile(file);
    SetLastError(refused);
    return 0;
  }
  char* data = static_cast<char*>(LockBlock(whole));
  uint32_t done = 0;
  int ok = 1;
  while (ok && done < length) {
    uint32_t got = 0;
    ok = ReadFromFile(file, data + done, length - done, &got);
    if (ok && got == 0) {
      ok = 0;  // shorter than it was a moment ago
      SetLastError(ERROR_HANDLE_EOF);
    }
    done += got;
  }
  UnlockBlock(whole);
  DWORD saved = GetLastError();
  CloseFile(file);
  if (!ok) {
    FreeBlock(whole);
    SetLastError(saved);
    return 0;
  }
  *block = whole;
  *size = length;
  return 1;
}

FileHandle CreateFileBeside(const char* target, char* temporary,
                            uint32_t room) {
  static DWORD counter = 0;
  uint32_t directory = DirectoryLength(target);
  DWORD seed = GetTickCount() ^ (GetCurrentProcessId() * 40503u);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // CREATE_NEW never opens a file that someone else made in the meantime,
    // so the name only has to be unlikely to be taken.
    DWORD mixed = (seed + ++counter * 0x9E3779B9u) * 2246822519u;
    mixed ^= mixed >> 15;
    char suffix[16];
    for (int i = 0; i < 8; ++i) {
      suffix[i] = "0123456789abcdef"[(mixed >> (28 - 4 * i)) & 0xF];
    }
    suffix[8] = '\0';
    uint32_t used = 0;
    if (room == 0 || directory + 1 > room) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return kNoFile;
    }
    for (; used < directory; ++used) temporary[used] = target[used];
    temporary[used] = '\0';
    if (!Append(temporary, room, &used, ".") ||
        !Append(temporary, room, &used, target + directory) ||
        !Append(temporary, room, &used, ".") ||
        !Append(temporary, room, &used, suffix) ||
        !Append(temporary, room, &used, ".tmp")) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return kNoFile;
    }
    HANDLE handle = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return AsFile(handle);
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return kNoFile;
    }
  }
  return kNoFile;
}

int MoveFileIntoPlace(const char* from, const char* target) {
  DWORD existing = GetFileAttributesA(target);
  char spelled[MAX_PATH];
  const char* to = target;
  // A device or a pipe is never replaced by a plain file.
  if ((existing == INVALID_FILE_ATTRIBUTES && !IsMissing(GetLastError())) ||
      (existing != INVALID_FILE_ATTRIBUTES &&
       !(existing & FILE_ATTRIBUTE_DIRECTORY))) {
    if (IsDeviceOrPipe(target)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  if (existing != INVALID_FILE_ATTRIBUTES) {
    // Windows refuses to replace a read-only file; Wine run as root would not.
    if (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    // The file there keeps its own spelling ("SETUP.INF" stays so).
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(target, &found);
    if (search != INVALID_HANDLE_VALUE) {
      FindClose(search);
      uint32_t used = 0;
      uint32_t directory = DirectoryLength(target);
      if (directory + 1 < sizeof spelled) {
        for (; used < directory; ++used) spelled[used] = target[used];
        spelled[used] = '\0';
        if (Append(spelled, sizeof spelled, &used, found.cFileName)) {
          to = spelled;
        }
      }
    }
  }
  // MoveFileExA replaces in one step where the system has it; Windows 95
  // has only a stub, and there the old file goes first.
  typedef BOOL(WINAPI * MoveFileExFunction)(LPCSTR, LPCSTR, DWORD);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  MoveFileExFunction moveFileEx =
      kernel ? reinterpret_cast<MoveFileExFunction>(reinterpret_cast<void*>(
                   GetProcAddress(kernel, "MoveFileExA")))
             : nullptr;
  if (moveFileEx) {
    if (moveFileEx(from, to, MOVEFILE_REPLACE_EXISTING)) return 1;
    if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return 0;
  }
  if (existing != INVALID_FILE_ATTRIBUTES && !DeleteFileA(to)) return 0;
  return MoveFileA(from, to) ? 1 : 0;
}

int LastFileError() { return static_cast<int>(GetLastError()); }

void DescribeFileError(int code, char* buffer, uint32_t room) {
  if (room == 0) return;
  // Formed in a room of our own: not every system keeps FormatMessageA
  // within the room it is given.
  char text[512];
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, text, sizeof text - 1, nullptr);
  if (length == 0 || length >= sizeof text) {
    // No text for it: the number, as the system's own tools show it.
    char digits[16];
    int n = 0;
    DWORD value = static_cast<DWORD>(code);
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value);
    uint32_t used = 0;
    Append(text, sizeof text, &used, "system error ");
    while (n > 0) text[used++] = digits[--n];
    length = used;
  }
  text[length] = '\0';
  // One line: the text's own line ends and its final stop go.
  for (DWORD i = 0; i < length; ++i) {
    if (text[i] == '\r' || text[i] == '\n') text[i] = ' ';
  }
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '.')) {
    --length;
  }
  text[length] = '\0';
  uint32_t used = 0;
  buffer[0] = '\0';
  for (const char* c = text; *c && used + 1 < room; ++c) buffer[used++] = *c;
  buffer[used] = '\0';
}
