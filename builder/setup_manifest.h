// The setup manifest: one line per placed file, held in memory with its disk
// and written to DISK1's setup.inf grouped by disk.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "support/record_array.h"

struct ManifestRecord {
  int32_t diskIndex;
  char text[kPathRoom];  // the line with its "\n", at most 259 characters
};

extern RecordArray manifestLines;

// 1 when the line was stored; 0 when it does not fit a record or the list
// cannot grow.
int AddManifestLine(int32_t diskIndex, const char* text);
int WriteManifest();
