// The frame that compress and szexpand share: argument checks, the source
// opened for reading only, and the target written under a temporary name in
// its own directory and renamed into place only when complete, so that a
// failed run never leaves a file under the target's name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "compress/szdd_format.h"

struct FileJob {
  const char* program;  // "compress"
  const char* sourcePath;
  const char* targetPath;
  uint64_t sourceSize;
  uint8_t sourceNameChar;  // last character of the source's name, or 0
};

// The work between the opened files; returns the codec's status.
typedef SzddStatus (*FileConversion)(const FileJob& job,
                                     const SzddSource& source,
                                     const SzddSink& sink);

// "compress (diskloom) 0.9.0": the program's name and the kit's version.
void PrintVersionLine(FILE* out, const char* program);

// Runs `program SOURCE TARGET` from main's arguments; returns the exit code
// (0 success, 1 failure, 2 usage). `program --version` prints the kit's
// version. Every failure prints one line on stderr naming the file and the
// cause. sizeLimit: sources of this size or more are refused (0: no limit).
int RunFileJob(const char* program, int argc, char** argv, uint64_t sizeLimit,
               FileConversion convert);
