// The [Run] and [UninstallRun] sections of setup.ini, one program a line:
//   PROGRAM[, ARGUMENTS[, FLAGS]]
//   PROGRAM    a full path once its placeholders are filled in ("C:\...",
//              "\\server\...", or starting with {app}, {sys}, {win}, {src}
//              or {tmp}); never looked for along a search path
//   ARGUMENTS  words separated by blanks, each passed as one argument
//              (quoted for the program where it holds a blank, as a
//              placeholder's folder may); no quotes of their own
//   FLAGS      words separated by blanks: nowait (not waited for), hidden
//              (started with its window hidden), skipifsilent ([Run] only:
//              not started in a silent install)
// "..", as a component, is refused in both. [Run] programs start after the
// install is committed, [UninstallRun] ones first thing at uninstall (and
// PROGRAM may not be in {tmp} there: that folder is made empty then).
#pragma once

#include <cstdint>

#include "installer/section_lines.h"

enum RunFlag : uint32_t {
  kRunNoWait = 1,
  kRunHidden = 2,
  kRunSkipIfSilent = 4,
};

struct RunEntry {
  int32_t line;  // in setup.ini, from 1
  uint32_t flags;
  char program[kSectionFieldRoom];    // placeholders not yet expanded
  char arguments[kSectionFieldRoom];  // likewise
};

// Reads one line's fields into entry; uninstall for [UninstallRun]. 1 when
// good; else 0 and a message (without the line number).
int ReadRunLine(const SectionFields& fields, int uninstall, RunEntry* entry,
                char* message, uint32_t room);

// The flags words of text (blanks between) into *flags, those of `allowed`
// only. 0 and a message naming the first unknown word.
int ReadRunFlags(const char* text, uint32_t allowed, uint32_t* flags,
                 char* message, uint32_t room);
// The flags as the words ReadRunFlags reads ("" for none).
void FormatRunFlags(uint32_t flags, char* text, uint32_t room);

// The whole command line: the program's path in quotes, then the arguments
// (already quoted where needed).
int RunCommandLine(const char* program, const char* arguments, char* line,
                   uint32_t room);
// The folder a program starts in: its own (path without its last part).
void ProgramFolder(const char* program, char* folder, uint32_t room);
