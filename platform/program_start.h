// Programs started without waiting for them: RunProgram in two halves, for
// a caller that keeps several running side by side. Everything RunProgram
// says holds for them (no shell, the same streams, never outliving this
// program). They may be started on any thread, several at once; on Linux
// the thread that started one must not end before the program has (the
// program is ended with it).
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

// For a program watched on one thread and ended on another: WatchProgram
// returns once the program has ended and keeps it (WaitForProgram then reads
// its end at once and releases it); StopProgram ends it at once if it is
// still running, from any thread, also while another watches it. Neither
// releases it.
void WatchProgram(StartedProgram* program);
void StopProgram(StartedProgram* program);
