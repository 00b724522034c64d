// The list sections of setup.ini, read whole before anything is installed:
// one bad line stops the engine with its line number (status 1) and the
// machine unchanged. [Setup], [Types], [Components] and [Messages] are read
// elsewhere; any other section than those below is refused, as is a line
// of one of them that its reader refuses (see section_lines.h and the
// reader of each section: registry_section.h, ini_section.h,
// delete_section.h, register_section.h).
#pragma once

#include <cstdint>

#include "support/record_array.h"

struct SetupSections {
  SetupSections();
  RecordArray registry;          // RegistryEntry, in the order of the file
  RecordArray iniFiles;          // IniEntry
  RecordArray deletes;           // DeleteEntry ([Delete])
  RecordArray uninstallDeletes;  // DeleteEntry ([UninstallDelete])
  RecordArray registrations;     // RegisterEntry ([Register])
};

// Reads the file at path. 1 when every line is good; else 0 and a message
// "setup.ini line N: ...".
int ReadSetupSections(const char* path, SetupSections* sections, char* message,
                      uint32_t room);
// The same over the file's text (size bytes).
int ReadSetupSectionsText(const char* text, uint32_t size,
                          SetupSections* sections, char* message,
                          uint32_t room);
