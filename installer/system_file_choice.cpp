#include "installer/system_file_choice.h"

#include "platform/system_files.h"

namespace {

// FAT keeps last-write times to two seconds: closer than that is the same.
constexpr int64_t kTimeGrain = 2;

}  // namespace

SystemFileChoice ChooseSystemFile(const FileStamp& present,
                                  const FileStamp& incoming) {
  if (present.hasVersion && incoming.hasVersion) {
    if (present.version > incoming.version) return SystemFileChoice::kKeepNewer;
    if (present.version == incoming.version) return SystemFileChoice::kKeepSame;
    return SystemFileChoice::kReplace;
  }
  // Nothing to compare by: the set's file goes in.
  if (!present.hasTime || !incoming.hasTime) return SystemFileChoice::kReplace;
  int64_t newer = present.writeSeconds - incoming.writeSeconds;
  if (newer >= kTimeGrain) return SystemFileChoice::kKeepNewer;
  if (newer > -kTimeGrain) return SystemFileChoice::kKeepSame;
  return SystemFileChoice::kReplace;
}

FileStamp ReadFileStamp(const char* path) {
  FileStamp stamp = {0, 0, 0, 0};
  stamp.hasVersion = ReadFileVersion(path, &stamp.version);
  stamp.hasTime = ReadFileWriteSeconds(path, &stamp.writeSeconds);
  return stamp;
}
