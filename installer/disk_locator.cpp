/*
 * Finds the folder that holds each disk of the set and tells whether an install target would
 * collide with one. Locate tries the likely folders through TryFolder, which accepts a folder only
 * when FolderHoldsDisk finds the disk's files there, and then remembers it in current_ for the
 * next disk. When none fits, it asks the observer until a folder fits or no answer comes. The
 * overlap checks compare paths first as text and then as files on the disk.
 */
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
  // DISK1 must be the whole last component: "D:\SET\DISK1" has siblings, "D:\MYDISK1" has none.
  if (n > 5 && disk1[n - 6] != '\\' && disk1[n - 6] != '/' &&
      disk1[n - 6] != ':') {
    return 0;
  }
  if (!CopyText(sibling, room, disk1)) return 0;
  // Only the final "1" is cut, so disk 12 gives "DISK12".
  sibling[n - 1] = '\0';  // keeps "DISK" in the folder's own spelling
  char number[8];
  FormatText(number, sizeof number, "%d", disk);
  return AppendText(sibling, room, number);
}

int IsSeparator(char c) { return c == '\\' || c == '/'; }

// The path without its last component and the separators before it; 0 when
// nothing would be left but a root ("C:", "\\", "/").
int StripLast(char* path) {
  uint32_t n = TextLength(path);
  while (n > 0 && IsSeparator(path[n - 1])) --n;
  while (n > 0 && !IsSeparator(path[n - 1])) --n;
  while (n > 0 && IsSeparator(path[n - 1])) --n;
  // "C:\A\B" becomes "C:\A"; a second call would leave "C:", so it returns 0 with path unchanged.
  if (n == 0 || (n == 2 && path[1] == ':')) return 0;
  path[n] = '\0';
  return 1;
}

// 1 when inner is outer, or lies inside it, by their texts (either
// separator, any case, trailing separators ignored).
int TextWithin(const char* inner, const char* outer) {
  uint32_t n = TextLength(outer);
  while (n > 0 && IsSeparator(outer[n - 1])) --n;
  if (n == 0) return 0;
  for (uint32_t i = 0; i < n; ++i) {
    char a = inner[i], b = outer[i];
    if (!a) return 0;
    if (IsSeparator(a) && IsSeparator(b)) continue;
    if (UpperAscii(a) != UpperAscii(b)) return 0;
  }
  const char* rest = inner + n;
  while (IsSeparator(*rest)) ++rest;
  // The match must end at a component's end: "C:\SETUP" is not inside "C:\SET", but "C:\SET\UP"
  // is.
  return *rest == '\0' || IsSeparator(inner[n]);
}

// 1 when inner or one of its ancestors is the folder outer, on the disk
// (another spelling, a link).
int Within(const char* inner, const char* outer) {
  if (TextWithin(inner, outer)) return 1;
  char path[kPathRoom];
  if (!CopyText(path, sizeof path, inner)) return 0;
  // Tests inner itself first, then each parent until StripLast reaches the root.
  do {
    if (IsSameFile(path, outer)) return 1;
  } while (StripLast(path));
  return 0;
}

}  // namespace

int FoldersOverlap(const char* first, const char* second) {
  return Within(first, second) || Within(second, first);
}

int TargetOverlapsDisks(const RecordArray& manifest, const char* disk1Folder,
                        const char* target, char* disk, uint32_t room) {
  int disks = ManifestDiskCount(manifest);
  for (int n = 1; n <= disks; ++n) {
    char folder[kPathRoom];
    if (n == 1) {
      if (!CopyText(folder, sizeof folder, disk1Folder)) continue;
    } else if (!SiblingFolder(disk1Folder, n, folder, sizeof folder)) {
      // A failure here is mostly the name of disk 1's folder, which rules out every later sibling
      // as well.
      break;
    }
    if (FoldersOverlap(target, folder)) {
      CopyText(disk, room, folder);
      return 1;
    }
  }
  return 0;
}

int SourcePathOf(const char* folder, const char* directory, const char* name,
                 char* path, uint32_t room) {
  return CopyText(path, room, folder) &&
         AppendPathPart(path, room, directory) &&
         AppendPathPart(path, room, name);
}

int FolderHoldsDisk(const RecordArray& manifest, int disk, const char* folder) {
  // Lets Locate try current_ and userNamed_ while they are still empty.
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
    // Relies on the manifest's lines being in ascending order of disk. A disk without lines is
    // held by any existing folder.
    if (entry.disk > disk) break;
    if (!SourcePathOf(folder, entry.directory, entry.name, path, sizeof path) ||
        !ReadPathFacts(path, &facts) || facts.kind != PathKind::kFile) {
      return 0;
    }
  }
  return 1;
}

// The manifest is kept by reference and must outlive the locator.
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
    // The answer starts out as the last good folder, not as an earlier wrong answer.
    CopyText(answer, sizeof answer, current_[0] ? current_ : disk1_);
    int answered = observer.AskForDisk(disk, answer, sizeof answer);
    if (answered != 1) return answered == kCannotAsk ? kCannotAsk : 0;
    // Ends the text within the buffer whatever the observer wrote there.
    answer[sizeof answer - 1] = '\0';
    // Remembered before it is tried, so a folder wrong for this disk is still tried for a later
    // one.
    CopyText(userNamed_, sizeof userNamed_, answer);
    if (TryFolder(disk, answer)) return 1;
  }
}
