// Programs started without waiting for them: RunProgram in two halves, for
// a caller that keeps several running side by side. Everything RunProgram
// says holds for them (no shell, the same streams, never outliving this
// program); on POSIX they are started and waited for on the thread that runs
// main.
#pragma once

#include <cstdint>

struct StartedProgram;

// Starts the program as RunProgram would; null when it could not be started.
StartedProgram* StartProgram(const char* const* argv, const char* inputPath,
                             const char* outputPath, const char* errorPath);

// Waits for the program to end and releases it. 1 with its exit status and
// ending signal as RunProgram gives them, 0 when the end could not be read.
int WaitForProgram(StartedProgram* program, uint32_t* exitStatus,
                   int* endingSignal);

// Ends the program at once if it is still running, waits for that and
// releases it.
void EndProgram(StartedProgram* program);
