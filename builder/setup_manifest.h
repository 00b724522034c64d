// The setup manifest: one line per placed file, held in memory with its disk
// and written to DISK1's setup.inf grouped by disk.
//
// setup.inf is text, one line per placed file of the program tree, each
// ended by CR LF (the last too); no header, trailer or blank line. A line is
// seven fields, each followed by a comma, formed by
// "%3d,%12s,1992,01,30,%8lu,%s,":
//   1  the disk number (1-based), at least 3 characters, blanks on the left
//   2  the file's name as the directory search spelled it, at least 12
//      characters, blanks on the left; a longer name is written whole
//   3-5  1992, 01, 30: a fixed date, the same on every line
//   6  the source file's size in bytes before compression, at least 8
//      characters, blanks on the left
//   7  its relative directory: system, ntsys32 or root, then each
//      subdirectory after a backslash; never empty
// Widths are minimums: nothing is cut. Lines stand grouped by disk, within
// one disk in the order the walk placed their files.
#pragma once

#include <cstdint>

#include "platform/path_room.h"
#include "support/record_array.h"

struct ManifestRecord {
  int32_t diskIndex;
  char text[kPathRoom];  // the line with its "\n", at most 259 characters
};

extern RecordArray manifestLines;

// The manifest line of a file placed on diskIndex, with its "\n", into line.
// 0 when it is longer than a record holds (259 characters).
int FormatManifestLine(char (&line)[kPathRoom], int32_t diskIndex,
                       const char* name, uint32_t size, const char* relative);
// 1 when the line was stored; 0 when it does not fit a record or the list
// cannot grow.
int AddManifestLine(int32_t diskIndex, const char* text);
int WriteManifest();
