// The frame of diskloom: the entry point, the build sequence, the command
// line and the error channel every other part of the builder reports through.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// SIZE=: the capacity of one disk, in thousands of bytes.
extern uint32_t diskCapacity;
// COMP=: read from the command line, used by nothing.
extern uint8_t compressionSetting;
// The directory that holds diskloom, without a trailing separator.
extern char baseDirectory[kPathRoom];

// The program's entry: builds, prompts and gives the exit status (the key's
// code; at the end of input 0 after a successful build, 1 after a failed one).
int DiskloomMain(int argc, char** argv);
// 1 when the whole disk set was built.
int BuildDiskSet(int argc, char** argv);
int ParseOptions(int argc, char** argv);
void PrintUsage();
// Prints "\nError: " and the formatted message (cut at 999 characters), and
// beeps.
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ErrorBeep();
