// The [Register] section of setup.ini, one library per line:
//   FILE   a self-registering library (.DLL, .OCX), a full path once its
//          placeholders are filled in, inside the target or the system
//          folder
// Its DllRegisterServer is called once the files, INI keys and registry
// values are in (register_change.h), its DllUnregisterServer on rollback
// and at uninstall (register_undo.h).
#pragma once

#include <cstdint>

#include "installer/section_lines.h"

struct RegisterEntry {
  int32_t line;                  // in setup.ini, from 1
  char path[kSectionFieldRoom];  // placeholders not yet expanded
};

// Reads one line's fields into entry. 1 when good; else 0 and a message
// (without the line number).
int ReadRegisterLine(const SectionFields& fields, RegisterEntry* entry,
                     char* message, uint32_t room);
