// The entry point of a target-machine program, in place of the C runtime's
// start-up: runs the static constructors, calls WinMain with what the C
// runtime would hand it, runs the functions registered with atexit and ends
// the process with WinMain's result.
#include <windows.h>

extern "C" {
// The linker script brackets the constructor and destructor tables: a -1
// first, then the entries, then a 0.
typedef void (*TableEntry)();
extern TableEntry __CTOR_LIST__[];

int atexit(void (*function)());
void __main();
void __stdcall TargetProgramStart();
}

namespace {

// The functions registered by the static objects' constructors, run in
// reverse order. A program of ours registers a handful at most.
constexpr int kExitRoom = 64;
void (*exitFunctions[kExitRoom])();
int exitCount = 0;
bool constructed = false;

void RunConstructors() {
  if (constructed) return;
  constructed = true;
  int count = 0;
  while (__CTOR_LIST__[count + 1]) ++count;
  // The table is built in the reverse of the order the constructors run in.
  for (int i = count; i >= 1; --i) __CTOR_LIST__[i]();
}

void RunExitFunctions() {
  while (exitCount > 0) exitFunctions[--exitCount]();
}

// The command line after the program's own name, as WinMain receives it: a
// quoted name ends at the next quote, a bare one at the first blank; the
// blanks after it are passed over.
LPSTR ArgumentsOf(LPSTR line) {
  if (*line == '"') {
    ++line;
    while (*line && *line != '"') ++line;
    if (*line == '"') ++line;
  } else {
    while (*line && *line != ' ' && *line != '\t') ++line;
  }
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

}  // namespace

int atexit(void (*function)()) {
  if (exitCount == kExitRoom) return -1;
  exitFunctions[exitCount++] = function;
  return 0;
}

// The compiler calls this at the start of a main(); the constructors run once.
void __main() { RunConstructors(); }

void __stdcall TargetProgramStart() {
  RunConstructors();
  STARTUPINFOA startup;
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow
                                                      : SW_SHOWDEFAULT;
  int status = WinMain(GetModuleHandleA(nullptr), nullptr,
                       ArgumentsOf(GetCommandLineA()), show);
  RunExitFunctions();
  ExitProcess(static_cast<UINT>(status));
}
