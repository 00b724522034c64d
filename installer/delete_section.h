// The [Delete] and [UninstallDelete] sections of setup.ini, one path a line:
//   FILE or FOLDER\*.EXT   a file, or the files of one folder that match
//                          "*" or "*.EXT" (no other wildcard, and only in
//                          the last component); a full path once its
//                          placeholders are filled in
// [Delete] paths go before the files are copied (kept beside their place
// until the install commits); [UninstallDelete] paths at uninstall. Either
// must lie inside the target, system or Windows folder, the group or {tmp}.
#pragma once

#include <cstdint>

#include "installer/section_lines.h"
#include "support/record_array.h"

struct DeleteEntry {
  int32_t line;                  // in setup.ini, from 1
  char path[kSectionFieldRoom];  // placeholders not yet expanded
};

// Reads one line's fields into entry. 1 when good; else 0 and a message
// (without the line number).
int ReadDeleteLine(const SectionFields& fields, DeleteEntry* entry,
                   char* message, uint32_t room);

// 1 when path's last component is a pattern ("*" or "*.EXT").
int IsDeletePattern(const char* path);

// The files (not folders) path names, full paths of kPathRoom each, into
// files: the one file, or a pattern's matches. 0 when out of memory or a
// path is too long.
int ListDeleteFiles(const char* path, RecordArray& files);
