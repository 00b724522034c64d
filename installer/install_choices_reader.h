// The reader of setup.ini's [Types] and [Components]: the install types the
// user chooses among and the parts of the product each one installs.
//
//   [Types]
//   NAME, DESCRIPTION[, custom]
//   [Components]
//   NAME, DESCRIPTION, TYPES, PATTERNS
//
// - NAME: 1 to 31 letters, digits, '_' or '-', unique within its section
//   (compared without regard to case).
// - DESCRIPTION: 1 to 127 bytes, no comma; blanks around a field are
//   dropped.
// - custom: the one type (at most one) under which the user ticks the
//   components himself; its components are the ones ticked at first.
// - TYPES: names of [Types] lines, blank-separated; may be empty: the
//   component is then offered only under the custom type.
// - PATTERNS: one or more, blank-separated, each a tree of the set (root,
//   system, ntsys32) and folders and a name below it, with '*' and '?' in
//   any part ("root\*.EXE", "system\VLKCTL.OCX"); a last part of just '*'
//   takes everything below its folder ("root\HELP\*"). At most 255 bytes.
// - An empty line, or one that begins with ';', is skipped; so is the text
//   from a blank followed by ';' to the end of a line.
// - At most kMaxInstallTypes types and kMaxComponents components.
#pragma once

#include <cstdint>

constexpr int kMaxInstallTypes = 4;
constexpr int kMaxComponents = 6;
constexpr uint32_t kChoiceNameRoom = 32;
constexpr uint32_t kChoiceTextRoom = 128;
constexpr uint32_t kPatternsRoom = 256;

struct InstallType {
  char name[kChoiceNameRoom];
  char description[kChoiceTextRoom];
  int custom;  // 1 for the type whose components the user ticks
};

struct Component {
  char name[kChoiceNameRoom];
  char description[kChoiceTextRoom];
  uint32_t types;                // bit t: the component is part of type t
  char patterns[kPatternsRoom];  // blank-separated, as written
};

struct InstallChoices {
  int typeCount;  // 0: no [Types], everything installs
  InstallType types[kMaxInstallTypes];
  int componentCount;
  Component components[kMaxComponents];
};

// One line of [Types] (without its line end), added to choices. 1 when it
// was good or is skipped; 0 and a message ("[Types] line N: ...") if not.
int ReadTypeLine(const char* text, int line, InstallChoices* choices,
                 char* message, uint32_t room);

// One line of [Components], read after every [Types] line.
int ReadComponentLine(const char* text, int line, InstallChoices* choices,
                      char* message, uint32_t room);

// Both sections, each given as the system's section list gives it: lines
// each ended by a zero, the whole ended by one more. A [Components] without
// [Types] is refused, as is a [Types] with a type but no component.
int ReadInstallChoices(const char* typesList, const char* componentsList,
                       InstallChoices* choices, char* message, uint32_t room);
