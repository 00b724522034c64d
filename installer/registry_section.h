// The [Registry] section of setup.ini, one value per line:
//   ROOT, KEY, NAME, TYPE, VALUE[, FLAGS]
//   ROOT   HKLM, HKCU or HKCR
//   KEY    a key below it, "\" between its parts (none empty, no "..")
//   NAME   the value's name; empty for the key's default value
//   TYPE   string (REG_SZ), expand (REG_EXPAND_SZ), dword (decimal or 0x
//          hex), binary (hex bytes, blanks between pairs allowed), none
//          (only the key is made; VALUE must be empty)
//   FLAGS  blank-separated: keep (a value that exists is never
//          overwritten, and nothing is removed at uninstall), deletevalue
//          (the value goes at uninstall), deletekey (the key and all below
//          it go at uninstall)
// Keys below HKLM\SYSTEM and HKLM\SOFTWARE\Microsoft\Windows NT are
// refused: they hold the machine's own set-up.
#pragma once

#include <cstdint>

#include "installer/section_lines.h"
#include "platform/registry.h"

enum RegistryFlag : uint32_t {
  kRegistryKeep = 1,
  kRegistryDeleteValue = 2,
  kRegistryDeleteKey = 4,
};

// The type of a line that makes only its key.
constexpr uint32_t kRegistryKeyOnly = 0xFFFFFFFFu;
constexpr uint32_t kRegistryDataRoom = 1024;

struct RegistryEntry {
  int32_t line;   // in setup.ini, from 1
  int32_t root;   // a RegistryRoot
  uint32_t type;  // a RegistryType, or kRegistryKeyOnly
  uint32_t flags;
  char key[kSectionFieldRoom];  // placeholders not yet expanded
  char name[kSectionFieldRoom];
  char value[kSectionFieldRoom];  // as written: text, number or hex bytes
};

// Reads one line's fields into entry. 1 when good; else 0 and a message
// (without the line number).
int ReadRegistryLine(const SectionFields& fields, RegistryEntry* entry,
                     char* message, uint32_t room);

// 1 when the key (expanded) may be written: see above.
int RegistryKeyAllowed(int32_t root, const char* key);

// The bytes a dword or binary VALUE stands for; a string's are its text
// and its zero. 0 when they do not parse or fit in room.
int RegistryDataOf(uint32_t type, const char* value, uint8_t* data,
                   uint32_t room, uint32_t* size);
