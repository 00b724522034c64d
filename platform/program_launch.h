// Starting a program a product declares ([Run], [UninstallRun]): by its
// full path alone, never looked for, with one command line that the program
// splits by the C runtime's rules. Unlike RunProgram it runs on its own:
// no job ties it to this program, it gets no handles of ours, and it may go
// on running after the engine has ended.
#pragma once

#include <cstdint>

struct LaunchOptions {
  int hidden;  // started with SW_HIDE
  int wait;    // waited for, its exit code read
};

// Starts program (a full path) with commandLine (its own quoted path first,
// as a program expects argv[0]) in folder. 1 when it started, and with
// `wait` when it ended, its exit code in *exitCode; 0 when it could not be
// started (or its end could not be read).
int LaunchProgram(const char* program, const char* commandLine,
                  const char* folder, const LaunchOptions& options,
                  uint32_t* exitCode);
