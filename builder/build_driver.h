// The top of diskloom: the entry point, the build sequence and the command
// line. Nothing else of the builder includes this header.
#pragma once

#include <cstdint>

// What the command line sets.
struct BuildOptions {
  uint32_t diskCapacity = 1400;    // SIZE=: one disk, in thousands of bytes
  uint8_t compressionSetting = 1;  // COMP=: read, used by nothing
};

// The program's entry: builds, prompts and gives the exit status (the key's
// code; at the end of input 0 after a successful build, 1 after a failed one).
int DiskloomMain(int argc, char** argv);
// 1 when the whole disk set was built.
int BuildDiskSet(int argc, char** argv);
// 1 when every argument was read into options; otherwise the argument is
// shown with the usage, and 0.
int ParseOptions(int argc, char** argv, BuildOptions* options);
void PrintUsage();
