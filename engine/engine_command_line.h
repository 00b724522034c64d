// The engine's command line:
//   _install.ovr FOLDER [/S] [/D=TARGET] [/LOG=FILE] [/NOICONS] [/ACCEPT]
//                [/TYPE=NAME] [/COMPONENTS=NAME,...] [/LANG=XX]
// FOLDER comes as the launcher passes it, unquoted and possibly with blanks,
// or in quotes; options count only after it, at the end.
#pragma once

#include "installer/install_choices_reader.h"
#include "platform/path_room.h"

struct EngineOptions {
  char folder[kPathRoom];   // disk 1's folder, no quotes, no trailing '\'
  int silent;               // /S
  int noIcons;              // /NOICONS: no Start-menu shortcut
  char target[kPathRoom];   // /D=, "" when not given
  char logPath[kPathRoom];  // /LOG=, "" when not given
  int accept;               // /ACCEPT: the licence is accepted
  char typeName[kChoiceNameRoom];     // /TYPE=, "" when not given
  char componentList[kPatternsRoom];  // /COMPONENTS=, "" when not given
  char language[8];                   // /LANG=, "" when not given
};

// Parses the arguments after the program's name (GetCommandLineA without
// its first word). 1 when FOLDER is there and every value fits; else 0 and
// a message.
int ParseEngineArguments(const char* arguments, EngineOptions* options,
                         char* message, unsigned room);

// The text after the program's name in a whole command line: the first
// word, quoted or not, and the blanks after it skipped.
const char* SkipProgramName(const char* commandLine);
