// One line of the uninstall log (see uninstall_log.h), as read.
#pragma once

#include <cstdint>

#include "platform/path_room.h"

enum class UninstallKind : int32_t {
  kSection = 1,  // path: the key; note: the title
  kFolder,
  kFile,
  kReplaced,
  kShared,
  kShortcut,
  kNote,          // path: the text after "; "
  kProgmanGroup,  // path: the group
  kProgmanItem,   // path: the group; note: the item's title
  // Registry lines (registry_undo.h): path "<root>:<key>", note the name.
  kRegistryKey,    // a key the install made
  kRegistryValue,  // a value it wrote: type, size and crc of its bytes
  kRegistryTree,   // a key that goes whole (deletekey)
  // INI lines (ini_undo.h): path the file.
  kIniFile,          // a file the install made
  kIniKey,           // note "<section>]<key>"; crc and size of the text written
  kIniSection,       // note the section
  kUninstallDelete,  // path: a file or FOLDER\*.EXT (delete_undo.h)
  kUninstallRun,     // path: the program; note: its arguments; type: its
                     // flags (run_undo.h)
  kRegister,  // path: a library to unregister; crc and size of its bytes
};

struct UninstallEntry {
  int32_t kind;  // an UninstallKind
  uint32_t crc;
  uint64_t size;
  uint32_t type;  // of a registry value
  char path[kPathRoom + 96];
  char note[kPathRoom];  // the title of a section
};
