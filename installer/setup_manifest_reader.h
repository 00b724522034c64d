// The reader of setup.inf, the manifest that diskloom writes onto disk 1:
// one line per file, "disk,name,yyyy,mm,dd,size,reldir," and CR LF, with
// blanks padding the number and name fields on the left. The whole file is
// checked before anything is installed: one bad line, or one path that could
// leave its destination, refuses the set.
#pragma once

#include <cstdint>

#include "platform/path_room.h"
#include "support/record_array.h"

constexpr int kFirstDisk = 1;
constexpr int kLastDisk = 100;
constexpr uint32_t kManifestMessageRoom = 2 * kPathRoom + 80;

struct ManifestEntry {
  int32_t disk;   // 1..100, never less than the line before
  int32_t line;   // the line's number in setup.inf, from 1
  uint32_t size;  // bytes of the file once expanded
  uint16_t year;  // the date the file gets (at local noon)
  uint8_t month;
  uint8_t day;
  char name[kPathRoom];       // without the padding blanks
  char directory[kPathRoom];  // e.g. root\doc: the tree, then folders
};

// Reads one line's fields (without its CR LF). 1 when it has the form; the
// name and directory are not yet checked for safety.
int ParseManifestLine(const char* text, uint32_t length, ManifestEntry* entry);

// Checks and stores every line of a whole setup.inf held in text (size
// bytes) into entries (record size sizeof(ManifestEntry)), after emptying
// it. 1 when every line is good; otherwise 0, entries empty, and message
// says which line and why: "setup.inf line N is damaged" or that its path
// is refused.
int ReadManifestText(const char* text, uint32_t size, RecordArray& entries,
                     char* message, uint32_t room);

// The same for the file at path; a file that cannot be read gets its own
// message.
int ReadSetupManifest(const char* path, RecordArray& entries, char* message,
                      uint32_t room);

// The number of disks of a set: the disk of its last line (1 for an empty
// manifest).
int ManifestDiskCount(const RecordArray& entries);
