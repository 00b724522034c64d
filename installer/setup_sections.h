// The list sections of setup.ini, read whole before anything is installed:
// one bad line stops the engine with its line number (status 1) and the
// machine unchanged. [Setup], [Types], [Components] and [Messages] are read
// elsewhere; any other section than those below is refused, as is a line
// of one of them that its reader refuses (see section_lines.h and the
// reader of each section: registry_section.h, ini_section.h,
// delete_section.h, register_section.h, run_section.h, icons_section.h).
//
// Components: any line of these sections may end with
// "; components: NAME[, NAME...]" (commas or blanks between the names of
// [Components]); it is then done only when one of those components is
// installed, and a line without it always is. The suffix is cut off and its
// names checked here, before a section's reader sees the line, so that an
// unknown name is a bad line like any other. A new section honours it so:
//   1. its entry keeps its setup.ini line (`line`), as every entry does;
//   2. SelectChosenEntries gets one call for its array (setup_sections.cpp);
//   3. the install reads its entries from the selection (install_run.cpp),
//      never from the sections as read: what is not chosen is then not done,
//      not journaled and not recorded for the uninstaller.
// SectionLineChosen is the one place that decides.
#pragma once

#include <cstdint>

#include "installer/install_choices_reader.h"
#include "support/record_array.h"

// A line that ends with "; components: ...": the components it belongs to.
struct LineComponents {
  int32_t line;         // in setup.ini, from 1
  uint32_t components;  // bit c: component c of [Components]
};

struct SetupSections {
  SetupSections();
  RecordArray registry;          // RegistryEntry, in the order of the file
  RecordArray iniFiles;          // IniEntry
  RecordArray deletes;           // DeleteEntry ([Delete])
  RecordArray uninstallDeletes;  // DeleteEntry ([UninstallDelete])
  RecordArray registrations;     // RegisterEntry ([Register])
  RecordArray runs;              // RunEntry ([Run])
  RecordArray uninstallRuns;     // RunEntry ([UninstallRun])
  RecordArray icons;             // IconEntry
  RecordArray lineComponents;    // LineComponents, for the lines with a
                                 // suffix only
  int usesTmp;                   // some line holds {tmp}
};

// Reads the file at path. 1 when every line is good; else 0 and a message
// "setup.ini line N: ...". choices: the [Components] a suffix may name
// (none when null: every suffix is refused).
int ReadSetupSections(const char* path, SetupSections* sections, char* message,
                      uint32_t room, const InstallChoices* choices = nullptr);
// The same over the file's text (size bytes).
int ReadSetupSectionsText(const char* text, uint32_t size,
                          SetupSections* sections, char* message, uint32_t room,
                          const InstallChoices* choices = nullptr);

// 1 when the entry of setup.ini line `line` is done with the components
// `chosen` installed (bit c: component c).
int SectionLineChosen(const SetupSections& sections, int32_t line,
                      uint32_t chosen);

// The entries of every section that `chosen` takes, in order, into
// `selected` (whose own lineComponents stay empty). 0 when memory runs out.
int SelectChosenEntries(const SetupSections& sections, uint32_t chosen,
                        SetupSections* selected);
