// The [Icons] section of setup.ini, one Start-menu shortcut per line, made
// in the group's folder ({group}) as NAME.lnk:
//   NAME, TARGET[, ARGUMENTS[, WORKING FOLDER[, ICON FILE[, ICON INDEX]]]]
//   NAME            a file name (no separator, no "..", no device name, no
//                   control character; {{ alone of the placeholders)
//   TARGET          what the shortcut starts, a full path once filled in
//   ARGUMENTS       its command line after the program ("" for none)
//   WORKING FOLDER  where it starts ("" for the folder holding TARGET)
//   ICON FILE       the file its icon comes from ("" for TARGET's own)
//   ICON INDEX      the icon's number in that file, decimal (default 0)
// With no [Icons] lines the install makes the one shortcut of Group= and
// Program= instead.
#pragma once

#include <cstdint>

#include "installer/section_lines.h"

struct IconEntry {
  int32_t line;  // in setup.ini, from 1
  int32_t iconIndex;
  char name[kSectionFieldRoom];    // placeholders already filled in
  char target[kSectionFieldRoom];  // placeholders not yet expanded
  char arguments[kSectionFieldRoom];
  char workingFolder[kSectionFieldRoom];
  char iconFile[kSectionFieldRoom];
};

// Reads one line's fields into entry. 1 when good; else 0 and a message
// (without the line number).
int ReadIconLine(const SectionFields& fields, IconEntry* entry, char* message,
                 uint32_t room);
