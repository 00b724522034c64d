// The [IniFiles] section of setup.ini, one key per line:
//   FILE, SECTION, KEY, VALUE[, FLAGS]
//   FILE     the INI file, a full path once its placeholders are filled in
//            ({win}\WIN.INI, {win}\SYSTEM.INI, {app}\VELKOR.INI)
//   SECTION  the section without its brackets (no "]")
//   KEY      the key (no "=", not starting with ";" or "[")
//   VALUE    its text, at most 255 characters
//   FLAGS    blank-separated: keep (a key that exists is never overwritten,
//            and nothing is removed at uninstall), deletekey (the key goes
//            at uninstall even when it was there before), deletesection
//            (the whole section goes at uninstall)
// Every file goes through the profile calls (platform/profile.h).
#pragma once

#include <cstdint>

#include "installer/section_lines.h"

enum IniFlag : uint32_t {
  kIniKeep = 1,
  kIniDeleteKey = 2,
  kIniDeleteSection = 4,
};

struct IniEntry {
  int32_t line;  // in setup.ini, from 1
  uint32_t flags;
  char file[kSectionFieldRoom];  // placeholders not yet expanded
  char section[kSectionFieldRoom];
  char key[kSectionFieldRoom];
  char value[kSectionFieldRoom];
};

// Reads one line's fields into entry. 1 when good; else 0 and a message
// (without the line number).
int ReadIniLine(const SectionFields& fields, IniEntry* entry, char* message,
                uint32_t room);

// 1 when path is a full path ("C:\..." or "\\server\share\...") without
// "..": a bare name would land in the Windows folder.
int IniFileAllowed(const char* path);
