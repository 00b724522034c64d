// Programs on Windows: this one's own path, and outside programs started
// with CreateProcess, each in a job that ends it with this program.
//
// This file is linked into the target-machine programs, which start on every
// Windows from 95 and NT 4 on and have no C runtime. So it calls the Win32
// API alone (no C runtime, no C++ library), and it imports only what Windows
// 95 and NT 4 export: a newer function (job objects, ...) is looked up at run
// time with GetProcAddress, and the call falls back when it is missing. The
// import audit holds every program to it.
#include <windows.h>

#include <new>

#include "platform/ascii_case.h"
#include "platform/path_room.h"
#include "platform/program_start.h"
#include "platform/programs.h"
#include "platform/system_calls_win32.h"
#include "platform/text_win32.h"

const char kProgramSuffix[] = ".exe";

// ---------------------------------------------------------------------------
// This program.

int StartFramework() { return 1; }

int OwnProgramPath(char* buffer, uint32_t room) {
  if (!buffer || room == 0) return 0;
  DWORD length = GetModuleFileNameA(nullptr, buffer, room);
  return length > 0 && length < room ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Outside programs.

namespace {

// The longest environment variable and command line Windows takes.
constexpr uint32_t kLongTextRoom = 32768;

bool EndsWithSuffix(const char* name) {
  uint32_t n = Length(name);
  return n >= 4 && SameTextButCase(name + n - 4, kProgramSuffix);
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
void AppendArgument(BoundedText* line, const char* argument) {
  if (*argument && !HasAnyOf(argument, " \t\n\v\"")) {
    line->Add(argument);
    return;
  }
  line->Add('"');
  uint32_t backslashes = 0;
  for (const char* p = argument;; ++p) {
    if (*p == '\\') {
      ++backslashes;
      continue;
    }
    if (*p == '\0') {
      line->AddRepeated('\\', backslashes * 2);
      break;
    }
    line->AddRepeated('\\', *p == '"' ? backslashes * 2 + 1 : backslashes);
    backslashes = 0;
    line->Add(*p);
  }
  line->Add('"');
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
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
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

bool SameOpenFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  return GetFileInformationByHandle(a, &x) &&
         GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

}  // namespace

int FindProgramOnSearchPath(const char* name, char* buffer, uint32_t room) {
  if (!name || !*name || HasAnyOf(name, "\\/:")) return 0;
  HeapText list(kLongTextRoom);
  if (!list.data) return 0;
  DWORD listLength = GetEnvironmentVariableA("PATH", list.data, kLongTextRoom);
  if (listLength == 0 || listLength >= kLongTextRoom) return 0;
  bool addSuffix = !EndsWithSuffix(name);
  for (char* start = list.data;;) {
    char* end = start;
    while (*end && *end != ';') ++end;
    bool last = *end == '\0';
    *end = '\0';
    char* directory = start;
    uint32_t length = static_cast<uint32_t>(end - start);
    if (length >= 2 && directory[0] == '"' && directory[length - 1] == '"') {
      directory[length - 1] = '\0';
      ++directory;
      length -= 2;
    }
    // Only full paths: a relative entry would search the working directory.
    bool full =
        (length >= 3 && directory[1] == ':' && IsSeparator(directory[2])) ||
        (length >= 2 && IsSeparator(directory[0]) && IsSeparator(directory[1]));
    if (full) {
      char candidate[kPathRoom];
      BoundedText text(candidate, sizeof candidate);
      text.Add(directory);
      if (!IsSeparator(text.Last())) text.Add('\\');
      text.Add(name);
      if (addSuffix) text.Add(kProgramSuffix);
      if (text.Fits() && IsFile(candidate)) {
        if (!buffer || text.Size() + 1 > room) return 0;
        BoundedText copy(buffer, room);
        copy.Add(candidate);
        return 1;
      }
    }
    if (last) return 0;
    start = end + 1;
  }
}

struct StartedProgram {
  HANDLE process;
};

namespace {

// Programs are started one at a time, whatever thread starts them: every
// inheritable handle that exists while CreateProcessA runs is then that
// program's own (a handle opened for another's output would otherwise go
// to both), and the job is made once. A plain flag that a starter spins on
// (yielding): it needs nothing made beforehand, in any program.
volatile LONG starting = 0;

void EnterStarting() {
  while (InterlockedExchange(&starting, 1) != 0) Sleep(0);
}

void LeaveStarting() { InterlockedExchange(&starting, 0); }

StartedProgram* StartProgramAlone(const char* const* argv,
                                  const char* inputPath, const char* outputPath,
                                  const char* errorPath) {
  if (!argv || !argv[0]) return nullptr;

  // The program is named in full, so that CreateProcess never looks for it
  // in the working directory or beside this program.
  char program[MAX_PATH];
  if (HasAnyOf(argv[0], "\\/:")) {
    DWORD length = GetFullPathNameA(argv[0], sizeof program, program, nullptr);
    if (length == 0 || length >= sizeof program) return nullptr;
    if (!IsFile(program) && !HasExtension(program)) {
      BoundedText text(program + length, sizeof program - length);
      text.Add(kProgramSuffix);
      if (!text.Fits()) return nullptr;
    }
    if (!IsFile(program)) return nullptr;  // before any file is touched
  } else if (!FindProgramOnSearchPath(argv[0], program, sizeof program)) {
    return nullptr;
  }

  // argv[0] is read back up to the next quote, without escapes.
  if (HasAnyOf(argv[0], "\"")) return nullptr;
  HeapText commandLine(kLongTextRoom);
  if (!commandLine.data) return nullptr;
  BoundedText line(commandLine.data, kLongTextRoom - 1);
  line.Add('"');
  line.Add(argv[0]);
  line.Add('"');
  for (const char* const* argument = argv + 1; *argument; ++argument) {
    line.Add(' ');
    AppendArgument(&line, *argument);
  }
  if (!line.Fits()) return nullptr;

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
    if (outputPath && SameOpenFile(handles.output, handles.error)) {
      CloseHandle(handles.error);
      handles.error = handles.output;
    } else if (!Truncate(handles.error)) {
      return nullptr;
    }
  } else {
    handles.error = InheritableStandardHandle(STD_ERROR_HANDLE);
  }

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles.input;
  startup.hStdOutput = handles.output;
  startup.hStdError = handles.error;
  PROCESS_INFORMATION process;
  // CreateProcessA may write into the command line: it is our own copy.
  // Started suspended, so that it joins the job before it can start
  // anything of its own.
  if (!CreateProcessA(program, commandLine.data, nullptr, nullptr, TRUE,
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

}  // namespace

StartedProgram* StartProgram(const char* const* argv, const char* inputPath,
                             const char* outputPath, const char* errorPath) {
  EnterStarting();
  StartedProgram* started =
      StartProgramAlone(argv, inputPath, outputPath, errorPath);
  LeaveStarting();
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

void WatchProgram(StartedProgram* started) {
  WaitForSingleObject(started->process, INFINITE);
}

void StopProgram(StartedProgram* started) {
  TerminateProcess(started->process, 1);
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
