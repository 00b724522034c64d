#include "installer/disk_locator.h"

#include "installer/install_text.h"
#include "installer/setup_manifest_reader.h"
#include "platform/file_io.h"

namespace {

// The sibling DISKn of a disk 1 folder named DISK1, into sibling; 0 when
// the folder has another name.
int SiblingFolder(const char* disk1, int disk, char* sibling, uint32_t room) {
  uint32_t n = TextLength(disk1);
  if (n < 5 || !SameTextNoCase(disk1 + n - 5, "DISK1")) return 0;
  if (n > 5 && disk1[n - 6] != '\\' && disk1[n - 6] != '/' &&
      disk1[n - 6] != ':') {
    return 0;
  }
  if (!CopyText(sibling, room, disk1)) return 0;
  sibling[n - 1] = '\0';  // keeps "DISK" in the folder's own spelling
  char number[8];
  FormatText(number, sizeof number, "%d", disk);
  return AppendText(sibling, room, number);
}

}  // namespace

int SourcePathOf(const char* folder, const char* directory, const char* name,
                 char* path, uint32_t room) {
  return CopyText(path, room, folder) &&
         AppendPathPart(path, room, directory) &&
         AppendPathPart(path, room, name);
}

int FolderHoldsDisk(const RecordArray& manifest, int disk, const char* folder) {
  if (!folder[0]) return 0;
  PathFacts facts;
  if (!ReadPathFacts(folder, &facts) || facts.kind != PathKind::kDirectory) {
    return 0;
  }
  ManifestEntry entry;
  char path[kPathRoom];
  for (uint32_t i = 0; i < manifest.Count(); ++i) {
    manifest.GetRecord(&entry, i);
    if (entry.disk < disk) continue;
    if (entry.disk > disk) break;
    if (!SourcePathOf(folder, entry.directory, entry.name, path, sizeof path) ||
        !ReadPathFacts(path, &facts) || facts.kind != PathKind::kFile) {
      return 0;
    }
  }
  return 1;
}

DiskLocator::DiskLocator(const RecordArray& manifest, const char* disk1Folder)
    : manifest_(manifest) {
  CopyText(disk1_, sizeof disk1_, disk1Folder);
  current_[0] = '\0';
  userNamed_[0] = '\0';
}

int DiskLocator::TryFolder(int disk, const char* folder) {
  if (!FolderHoldsDisk(manifest_, disk, folder)) return 0;
  CopyText(current_, sizeof current_, folder);
  return 1;
}

int DiskLocator::Locate(int disk, InstallObserver& observer) {
  if (disk == 1) {
    if (TryFolder(disk, disk1_)) return 1;
  } else {
    char sibling[kPathRoom];
    if (TryFolder(disk, current_)) return 1;
    if (SiblingFolder(disk1_, disk, sibling, sizeof sibling) &&
        TryFolder(disk, sibling)) {
      return 1;
    }
    if (TryFolder(disk, userNamed_)) return 1;
  }
  char line[kPathRoom + 64];
  for (;;) {
    FormatText(line, sizeof line, "disk %d is not in %s", disk,
               current_[0] ? current_ : disk1_);
    observer.LogLine(line);
    char answer[kPathRoom];
    CopyText(answer, sizeof answer, current_[0] ? current_ : disk1_);
    int answered = observer.AskForDisk(disk, answer, sizeof answer);
    if (answered != 1) return answered == kCannotAsk ? kCannotAsk : 0;
    answer[sizeof answer - 1] = '\0';
    CopyText(userNamed_, sizeof userNamed_, answer);
    if (TryFolder(disk, answer)) return 1;
  }
}
