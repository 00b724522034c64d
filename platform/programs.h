// Programs: this one (its start-up, its own path) and the outside programs it
// runs, found on the search path alone and started with an argument vector,
// with no shell in between. program_start.h starts them without waiting.
#pragma once

#include <cstdint>

// "" on POSIX, ".exe" on Windows.
extern const char kProgramSuffix[];

// ---------------------------------------------------------------------------
// This program.

// The application framework's start-up. It has nothing to do, but the
// builder keeps its failure path. 1 when ready.
int StartFramework();
// The running program's own path as the system reports it
// (GetModuleFileNameA, /proc/self/exe and the like). 0 when it cannot be had
// or does not fit in room bytes.
int OwnProgramPath(char* buffer, uint32_t room);

// ---------------------------------------------------------------------------
// Outside programs.

// Searches the directories of the search path (PATH) alone for a program,
// adding kProgramSuffix: never the working directory, never the directory of
// the running program. 1 and its full path when found.
int FindProgramOnSearchPath(const char* name, char* buffer, uint32_t room);

// Starts a program with an argument vector (null-terminated; argv[0] is the
// program's path, or a bare name that FindProgramOnSearchPath finds) and
// waits for it to end. No shell or command processor comes in between:
// posix_spawn on POSIX; CreateProcess on Windows, with the full path as the
// application name and each argument quoted by the C runtime's rules for
// splitting a command line, so that the program receives it unchanged.
// Standard input, output and error are the files named (output and error may
// name the same file, which then gets both in order), or this program's own
// when null. 1 when the program ran, with its exit status (on POSIX 128 + the
// signal for a program ended by a signal, and that signal in endingSignal,
// which is 0 otherwise and always on Windows); 0 when it could not be started.
// The program never outlives this one: on Windows it runs in a job object
// that ends it when this program ends, on Linux it gets a parent-death
// signal, elsewhere it runs in a process group of its own that this program
// ends when a signal ends it.
int RunProgram(const char* const* argv, const char* inputPath,
               const char* outputPath, const char* errorPath,
               uint32_t* exitStatus, int* endingSignal = nullptr);
