// The platform layer on 32-bit Windows: each call is the Win32 or C runtime
// call that the header names beside it.
#include <windows.h>
// windows.h first: the C runtime headers below rely on its types.
#undef ReplaceFile  // our own call of that name, not ReplaceFileA
#include <conio.h>
#include <direct.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "platform/memory_requests.h"
#include "platform/platform.h"
#include "platform/program_start.h"
#include "platform/search_order.h"

const char kPathSeparator = '\\';
const char kProgramSuffix[] = ".exe";
const char kCopyCommandWord[] = "copy";

// ---------------------------------------------------------------------------
// Memory blocks. GlobalAlloc of 0 bytes would give a discarded block, so
// such requests take one byte.

BlockHandle AllocateMovableBlock(uint32_t size) {
  if (!GrantMemoryRequest(MemorySource::kMovableBlock)) return nullptr;
  return GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
}

BlockHandle ResizeMovableBlock(BlockHandle block, uint32_t size) {
  if (!block || !GrantMemoryRequest(MemorySource::kMovableBlock)) {
    return nullptr;
  }
  return GlobalReAlloc(block, size ? size : 1, GMEM_MOVEABLE);
}

BlockHandle AllocateFixedBlock(uint32_t size) {
  if (!GrantMemoryRequest(MemorySource::kFixedBlock)) return nullptr;
  return GlobalAlloc(GMEM_FIXED, size ? size : 1);
}

void* LockBlock(BlockHandle block) {
  return block ? GlobalLock(block) : nullptr;
}

void UnlockBlock(BlockHandle block) {
  if (block) GlobalUnlock(block);
}

void FreeBlock(BlockHandle block) {
  if (block) GlobalFree(block);
}

uint32_t BlockSize(BlockHandle block) {
  return block ? static_cast<uint32_t>(GlobalSize(block)) : 0;
}

// ---------------------------------------------------------------------------
// Files and directories.

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int CopyOut(const std::string& text, char* buffer, uint32_t room) {
  if (!buffer || text.size() + 1 > room) return 0;
  memcpy(buffer, text.c_str(), text.size() + 1);
  return 1;
}

}  // namespace

int PathExists(const char* path) { return _access(path, 0) == 0 ? 1 : 0; }

int ChangeWorkingDirectory(const char* path) {
  return _chdir(path) == 0 ? 1 : 0;
}

int GetWorkingDirectory(char* buffer, uint32_t room) {
  if (!buffer || room == 0) return 0;
  DWORD length = GetCurrentDirectoryA(room, buffer);
  return length > 0 && length < room ? 1 : 0;
}

int MakeOneDirectory(const char* path) {
  return CreateDirectoryA(path, nullptr) ? 1 : 0;
}

int RemoveOneDirectory(const char* path) { return _rmdir(path) == 0 ? 1 : 0; }

int DeleteOneFile(const char* path) { return _unlink(path) == 0 ? 1 : 0; }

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
  return rename(from, to) == 0 ? 1 : 0;
}

int ReplaceFile(const char* from, const char* to) {
  // Windows refuses to replace a read-only file; Wine does not.
  DWORD existing = GetFileAttributesA(to);
  if (existing != INVALID_FILE_ATTRIBUTES &&
      (existing & FILE_ATTRIBUTE_READONLY)) {
    return 0;
  }
  return MoveFileExA(from, to,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)
             ? 1
             : 0;
}

int ResolvePath(const char* path, char* buffer, uint32_t room) {
  std::string text(path ? path : "");
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return CopyOut(text, buffer, room);
}

namespace {

// Closes a file handle however the copy ends.
struct OpenHandle {
  HANDLE handle;
  explicit OpenHandle(HANDLE h) : handle(h) {}
  ~OpenHandle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  bool Valid() const { return handle != INVALID_HANDLE_VALUE; }
};

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  if (!GetFileInformationByHandle(a, &x) ||
      !GetFileInformationByHandle(b, &y)) {
    return false;
  }
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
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

int CopyFileToDirectory(const char* source, const char* directory) {
  if (!source || !directory || !*directory) return 0;
  const char* name = source;
  for (const char* p = source; *p; ++p) {
    if (IsSeparator(*p) || *p == ':') name = p + 1;
  }
  if (!*name) return 0;
  std::string target(directory);
  if (!IsSeparator(target.back()) && target.back() != ':') target += '\\';
  target += name;
  if (target.size() + 1 > kPathRoom) return 0;

  // A read-only target is refused outright: Windows would refuse to open it,
  // but Wine run as root would not.
  DWORD existing = GetFileAttributesA(target.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES &&
      (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    return 0;
  }
  OpenHandle from(CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!from.Valid()) return 0;
  // Opened without truncating, so that a copy onto the source itself can be
  // refused before anything is lost, as copy refuses it.
  OpenHandle to(CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!to.Valid()) return 0;
  if (SameFile(from.handle, to.handle)) return 0;
  if (SetFilePointer(to.handle, 0, nullptr, FILE_BEGIN) ==
          INVALID_SET_FILE_POINTER ||
      !SetEndOfFile(to.handle) || !CopyContents(from.handle, to.handle)) {
    CloseHandle(to.handle);
    to.handle = INVALID_HANDLE_VALUE;
    DeleteFileA(target.c_str());  // no half-copied file is left behind
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Directory search.

namespace {

// The entries are read whole when the search opens and reported in the one
// search order, also on file systems that keep another (FAT, network drives,
// Wine's host). An entry that has gone by the time it is reported is passed
// over, as _findnext would.
struct DirectorySearch {
  std::string directory;  // the pattern up to its last separator
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

void Describe(const struct __finddata64_t& data, FoundEntry* found) {
  // The attribute word passes through whole: 0x10 is a directory, and 0x400
  // (FILE_ATTRIBUTE_REPARSE_POINT) a symbolic link or junction. (Wine marks
  // only links to directories so; a link to a file looks like the file.)
  found->attributes = data.attrib;
  found->writeTime = data.time_write;
  found->size = static_cast<uint32_t>(data.size);  // modulo 2^32, as ever
  memcpy(found->name, data.name, sizeof found->name);
  found->name[kPathRoom - 1] = '\0';
}

bool ReportNext(DirectorySearch* search, FoundEntry* found) {
  while (search->next < search->entries.size()) {
    const FoundEntry& entry = search->entries[search->next++];
    std::string path = search->directory + entry.name;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
      *found = entry;
      return true;
    }
  }
  return false;
}

}  // namespace

SearchHandle FindFirstEntry(const char* pattern, FoundEntry* found) {
  if (!pattern || !found) return kNoSearch;
  struct __finddata64_t data;
  intptr_t handle = _findfirst64(pattern, &data);
  if (handle == -1) return kNoSearch;
  DirectorySearch* search = new (std::nothrow) DirectorySearch;
  if (!search) {
    _findclose(handle);
    return kNoSearch;
  }
  for (const char* p = pattern; *p; ++p) {
    if (IsSeparator(*p) || *p == ':') {
      search->directory.assign(pattern, p + 1 - pattern);
    }
  }
  do {
    FoundEntry entry;
    Describe(data, &entry);
    search->entries.push_back(entry);
  } while (_findnext64(handle, &data) == 0);
  _findclose(handle);
  std::sort(search->entries.begin(), search->entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) {
              return ComesFirstInSearch(a.name, b.name);
            });
  FoundEntry first;
  if (!ReportNext(search, &first)) {
    delete search;
    return kNoSearch;
  }
  *found = first;
  return reinterpret_cast<SearchHandle>(search);
}

int FindNextEntry(SearchHandle handle, FoundEntry* found) {
  if (handle == kNoSearch || !found) return -1;
  FoundEntry next;
  if (!ReportNext(reinterpret_cast<DirectorySearch*>(handle), &next)) {
    return -1;
  }
  *found = next;
  return 0;
}

void CloseSearch(SearchHandle handle) {
  if (handle == kNoSearch) return;
  delete reinterpret_cast<DirectorySearch*>(handle);
}

// ---------------------------------------------------------------------------
// Time.

int LocalCalendarTime(int64_t timeValue, CalendarTime* calendar) {
  if (!calendar) return 0;
  __time64_t value = timeValue;
  struct tm* fields = _localtime64(&value);
  if (!fields) return 0;
  calendar->year = fields->tm_year + 1900;
  calendar->month = fields->tm_mon + 1;
  calendar->day = fields->tm_mday;
  calendar->hour = fields->tm_hour;
  calendar->minute = fields->tm_min;
  calendar->second = fields->tm_sec > 59 ? 59 : fields->tm_sec;
  return 1;
}

// ---------------------------------------------------------------------------
// The program and its console.

int StartFramework() { return 1; }

void AlertBeep() { MessageBeep(0xFFFF); }

int ReadOneKey() {
  fflush(stdout);  // the prompt must show before the wait
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  // _isatty also holds for the NUL device, where _getch would wait on a
  // console nobody types into; the console mode tells a real console.
  if (_isatty(0) && GetConsoleMode(input, &mode)) {
    int key = _getch();
    return key == EOF ? kNoKey : key;
  }
  unsigned char byte;
  DWORD got = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE ||
      !ReadFile(input, &byte, 1, &got, nullptr) || got != 1) {
    return kNoKey;
  }
  return byte;
}

int OwnProgramPath(char* buffer, uint32_t room) {
  if (!buffer || room == 0) return 0;
  DWORD length = GetModuleFileNameA(nullptr, buffer, room);
  return length > 0 && length < room ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Outside programs.

namespace {

bool EndsWithSuffix(const std::string& name) {
  size_t n = name.size();
  return n >= 4 && _stricmp(name.c_str() + n - 4, kProgramSuffix) == 0;
}

bool IsFile(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HasExtension(const char* path) {
  const char* dot = nullptr;
  for (const char* p = path; *p; ++p) {
    if (*p == '.') dot = p;
    if (IsSeparator(*p)) dot = nullptr;
  }
  return dot != nullptr;
}

// Appends one argument as the C runtime's command-line splitting reads it
// back: quoted when it is empty or holds blanks or quotes; a quote inside
// gets a backslash, and backslashes in front of a quote (also the closing
// one) are doubled.
void AppendArgument(std::string* line, const char* argument) {
  if (*argument && !strpbrk(argument, " \t\n\v\"")) {
    *line += argument;
    return;
  }
  *line += '"';
  size_t backslashes = 0;
  for (const char* p = argument;; ++p) {
    if (*p == '\\') {
      ++backslashes;
      continue;
    }
    if (*p == '\0') {
      line->append(backslashes * 2, '\\');
      break;
    }
    if (*p == '"') {
      line->append(backslashes * 2 + 1, '\\');
    } else {
      line->append(backslashes, '\\');
    }
    backslashes = 0;
    *line += *p;
  }
  *line += '"';
}

// An inheritable copy of one of this program's own standard handles.
HANDLE InheritableStandardHandle(DWORD which) {
  HANDLE own = GetStdHandle(which);
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (own == nullptr || own == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0,
                       TRUE, DUPLICATE_SAME_ACCESS)) {
    return INVALID_HANDLE_VALUE;
  }
  return copy;
}

HANDLE OpenForChild(const char* path, bool writing) {
  // A read-only file is never overwritten (Wine run as root would).
  DWORD existing = GetFileAttributesA(path);
  if (writing && existing != INVALID_FILE_ATTRIBUTES &&
      (existing & FILE_ATTRIBUTE_READONLY)) {
    return INVALID_HANDLE_VALUE;
  }
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path, writing ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     writing ? OPEN_ALWAYS : OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct ChildHandles {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE error = INVALID_HANDLE_VALUE;
  ~ChildHandles() {
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    if (error != INVALID_HANDLE_VALUE && error != output) CloseHandle(error);
  }
};

// One job for every program this one starts, ended by the system with this
// program's last handle to it, so that no child outlives us. The calls are
// looked up at run time: Windows 95 has none of them, and this file is linked
// into programs whose imports must stay those of Windows 95. Null where jobs
// are not to be had.
HANDLE ChildrenJob() {
  static HANDLE job = nullptr;
  static bool tried = false;
  if (tried) return job;
  tried = true;
  typedef HANDLE(WINAPI * CreateJob)(LPSECURITY_ATTRIBUTES, LPCSTR);
  typedef BOOL(WINAPI * SetJobInformation)(HANDLE, JOBOBJECTINFOCLASS, LPVOID,
                                           DWORD);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (!kernel) return nullptr;
  CreateJob create = reinterpret_cast<CreateJob>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "CreateJobObjectA")));
  SetJobInformation set =
      reinterpret_cast<SetJobInformation>(reinterpret_cast<void*>(
          GetProcAddress(kernel, "SetInformationJobObject")));
  if (!create || !set) return nullptr;
  HANDLE made = create(nullptr, nullptr);
  if (!made) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
  memset(&limits, 0, sizeof limits);
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!set(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(made);
    return nullptr;
  }
  job = made;
  return job;
}

// Puts a suspended process into the job. A process that cannot join it (an
// older Windows where this program is already in a job of its own) runs all
// the same.
void JoinChildrenJob(HANDLE process) {
  typedef BOOL(WINAPI * AssignToJob)(HANDLE, HANDLE);
  HANDLE job = ChildrenJob();
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (!job || !kernel) return;
  AssignToJob assign = reinterpret_cast<AssignToJob>(reinterpret_cast<void*>(
      GetProcAddress(kernel, "AssignProcessToJobObject")));
  if (assign) assign(job, process);
}

bool Truncate(HANDLE file) {
  return SetFilePointer(file, 0, nullptr, FILE_BEGIN) !=
             INVALID_SET_FILE_POINTER &&
         SetEndOfFile(file);
}

}  // namespace

int FindProgramOnSearchPath(const char* name, char* buffer, uint32_t room) {
  if (!name || !*name || strpbrk(name, "\\/:")) return 0;
  const char* searchPath = getenv("PATH");
  if (!searchPath) return 0;
  std::string file(name);
  if (!EndsWithSuffix(file)) file += kProgramSuffix;
  std::string list(searchPath);
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string directory = list.substr(start, end - start);
    start = end + 1;
    if (directory.size() >= 2 && directory.front() == '"' &&
        directory.back() == '"') {
      directory = directory.substr(1, directory.size() - 2);
    }
    // Only full paths: a relative entry would search the working directory.
    bool full = (directory.size() >= 3 && directory[1] == ':' &&
                 IsSeparator(directory[2])) ||
                (directory.size() >= 2 && IsSeparator(directory[0]) &&
                 IsSeparator(directory[1]));
    if (!full) continue;
    if (!IsSeparator(directory.back())) directory += '\\';
    std::string candidate = directory + file;
    if (IsFile(candidate)) return CopyOut(candidate, buffer, room);
  }
  return 0;
}

struct StartedProgram {
  HANDLE process;
};

StartedProgram* StartProgram(const char* const* argv, const char* inputPath,
                             const char* outputPath, const char* errorPath) {
  if (!argv || !argv[0]) return nullptr;

  // The program is named in full, so that CreateProcess never looks for it
  // in the working directory or beside this program.
  char program[MAX_PATH];
  if (strpbrk(argv[0], "\\/:")) {
    DWORD length = GetFullPathNameA(argv[0], sizeof program, program, nullptr);
    if (length == 0 || length >= sizeof program) return nullptr;
    if (!IsFile(program) && !HasExtension(program)) {
      if (length + 4 >= sizeof program) return nullptr;
      strcat(program, kProgramSuffix);
    }
    if (!IsFile(program)) return nullptr;  // before any file is touched
  } else if (!FindProgramOnSearchPath(argv[0], program, sizeof program)) {
    return nullptr;
  }

  // argv[0] is read back up to the next quote, without escapes.
  if (strchr(argv[0], '"')) return nullptr;
  std::string line = std::string("\"") + argv[0] + "\"";
  for (const char* const* argument = argv + 1; *argument; ++argument) {
    line += ' ';
    AppendArgument(&line, *argument);
  }
  if (line.size() >= 32767) return nullptr;

  ChildHandles handles;
  handles.input = inputPath ? OpenForChild(inputPath, false)
                            : InheritableStandardHandle(STD_INPUT_HANDLE);
  if (inputPath && handles.input == INVALID_HANDLE_VALUE) return nullptr;
  if (outputPath) {
    handles.output = OpenForChild(outputPath, true);
    if (handles.output == INVALID_HANDLE_VALUE || !Truncate(handles.output)) {
      return nullptr;
    }
  } else {
    handles.output = InheritableStandardHandle(STD_OUTPUT_HANDLE);
  }
  if (errorPath) {
    handles.error = OpenForChild(errorPath, true);
    if (handles.error == INVALID_HANDLE_VALUE) return nullptr;
    // The same file for both gets one handle, so that the two streams land
    // in it in order instead of overwriting each other.
    if (outputPath && SameFile(handles.output, handles.error)) {
      CloseHandle(handles.error);
      handles.error = handles.output;
    } else if (!Truncate(handles.error)) {
      return nullptr;
    }
  } else {
    handles.error = InheritableStandardHandle(STD_ERROR_HANDLE);
  }

  STARTUPINFOA startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles.input;
  startup.hStdOutput = handles.output;
  startup.hStdError = handles.error;
  PROCESS_INFORMATION process;
  std::string commandLine = line;  // CreateProcessA may write into it
  // Started suspended, so that it joins the job before it can start
  // anything of its own.
  if (!CreateProcessA(program, &commandLine[0], nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED, nullptr, nullptr, &startup, &process)) {
    return nullptr;
  }
  JoinChildrenJob(process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  StartedProgram* started = new (std::nothrow) StartedProgram;
  if (!started) {
    TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return nullptr;
  }
  started->process = process.hProcess;
  return started;
}

int WaitForProgram(StartedProgram* started, uint32_t* exitStatus,
                   int* endingSignal) {
  if (endingSignal) *endingSignal = 0;
  WaitForSingleObject(started->process, INFINITE);
  DWORD code = 0;
  BOOL known = GetExitCodeProcess(started->process, &code);
  CloseHandle(started->process);
  delete started;
  if (!known) return 0;
  if (exitStatus) *exitStatus = code;
  return 1;
}

void EndProgram(StartedProgram* started) {
  TerminateProcess(started->process, 1);
  WaitForProgram(started, nullptr, nullptr);
}

int RunProgram(const char* const* argv, const char* inputPath,
               const char* outputPath, const char* errorPath,
               uint32_t* exitStatus, int* endingSignal) {
  if (endingSignal) *endingSignal = 0;
  StartedProgram* started =
      StartProgram(argv, inputPath, outputPath, errorPath);
  if (!started) return 0;
  return WaitForProgram(started, exitStatus, endingSignal);
}
