// Whether a file of the set replaces the one already in the system folder:
// a system file is never downgraded. The version resources decide; where
// either file has none, the last-write times do. Files of the target folder
// are always replaced and never come here.
#pragma once

#include <cstdint>

struct FileStamp {
  int hasVersion;
  uint64_t version;  // file version, most significant word first
  int hasTime;
  int64_t writeSeconds;
};

enum class SystemFileChoice {
  kReplace,
  kKeepNewer,  // the file there is newer: it stays
  kKeepSame,   // the file there is as new: left as it is
};

SystemFileChoice ChooseSystemFile(const FileStamp& present,
                                  const FileStamp& incoming);

// The stamp of a file on this machine (what the platform can read of it).
FileStamp ReadFileStamp(const char* path);
