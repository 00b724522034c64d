#include "builder/tree_packing.h"

#include <cstdio>
#include <cstring>

#include "builder/build_driver.h"
#include "builder/builder_text.h"
#include "builder/disk_ledger.h"
#include "builder/disk_workspace.h"
#include "builder/outside_command.h"
#include "builder/setup_manifest.h"
#include "support/directory_path.h"

// The relative directory of the file being placed, built from the names
// walked: with backslashes for the manifest, with the native separator for
// the paths on the disks.
static char relativeDirectory[kPathRoom];
static char nativeRelativeDirectory[kPathRoom];

static int AppendRelative(const char* name) {
  size_t length = strlen(relativeDirectory);
  size_t needed = length + (length ? 1 : 0) + strlen(name);
  if (needed >= sizeof relativeDirectory) {
    ReportError("The relative directory is longer than %u characters: %s\\%s",
                static_cast<unsigned>(kPathRoom - 1), relativeDirectory, name);
    return 0;
  }
  if (length) {
    relativeDirectory[length] = '\\';
    nativeRelativeDirectory[length] = kPathSeparator;
    ++length;
  }
  strcpy(relativeDirectory + length, name);
  strcpy(nativeRelativeDirectory + length, name);
  return 1;
}

static void CutRelative(size_t length) {
  relativeDirectory[length] = '\0';
  nativeRelativeDirectory[length] = '\0';
}

int PackProgramTree() {
  char root[kPathRoom];
  if (!JoinPath(root, sizeof root, "program tree path",
                {baseDirectory, "root"}))
    return 0;
  if (!PathExists(root)) {
    ReportError("%s directory not found.(locate your programm files)", root);
    return 0;
  }
  char start[kPathRoom];
  if (!GetWorkingDirectory(start, sizeof start)) {
    ReportError("The working directory is longer than %u characters",
                static_cast<unsigned>(kPathRoom - 1));
    return 0;
  }
  if (PathExists("system") && !WalkDirectory("system")) return 0;
  if (PathExists("ntsys32") && !WalkDirectory("ntsys32")) return 0;
  int walked = WalkDirectory("root");
  ChangeDirectory(start);
  if (!walked) return 0;
  return WriteManifest();
}

int WalkDirectory(const char* path) {
  // Saved so that the walk comes back to this directory also from a
  // directory reached through a link, where ".." would lead elsewhere.
  char parent[kPathRoom];
  int haveParent = GetWorkingDirectory(parent, sizeof parent);
  if (!ChangeDirectory(path)) {
    ReportError("Can't change directory %s", path);
    return 0;
  }
  size_t relativeLength = strlen(relativeDirectory);
  if (!AppendRelative(path)) return 0;
  {
    FileSearch search;
    FileEntry entry;
    for (int found = search.FindFirst("*.*", &entry); found == 0;
         found = search.FindNext(&entry)) {
      if (entry.name[0] == '.') continue;
      if (entry.attributes & kDirectoryAttribute) {
        if (!WalkDirectory(entry.name)) return 0;
      } else if (!PlaceFile(entry)) {
        return 0;
      }
    }
  }
  CutRelative(relativeLength);
  if (!ChangeDirectory(haveParent ? parent : "..")) {
    ReportError("Can't return change directory ..");
    return 0;
  }
  return 1;
}

static int OpenDisk(int32_t diskIndex, const char* fileName) {
  // The table, the summary and the disk names hold 100 disks.
  if (diskIndex >= kDiskTableSize) {
    ReportError(
        "%s does not fit on disks 1 to %d: a disk set has at most %d "
        "disks",
        fileName, kDiskTableSize, kDiskTableSize);
    return 0;
  }
  diskUsage.lastDiskIndex = diskIndex;
  char name[16];
  snprintf(name, sizeof name, "DISK%d", diskIndex + 1);
  char disk[kPathRoom];
  if (!JoinPath(disk, sizeof disk, "disk directory path",
                {baseDirectory, name}))
    return 0;
  if (!MakeOneDirectory(disk)) {
    ReportError("Can't make %s directory", disk);
    return 0;
  }
  printf("\nDISK %d maked...\n", diskIndex + 1);
  return AddBackgroundPicture(diskIndex);
}

int PlaceFile(const FileEntry& entry) {
  char staging[kPathRoom];
  if (!JoinPath(staging, sizeof staging, "staging file path",
                {baseDirectory, "TEMP", "imsi.zip"}))
    return 0;
  if (PathExists(staging)) {
    ReportError("%s file already exist", staging);
    return 0;
  }
  if (!RunCompressor(entry.name, staging, kPathRoom)) return 0;
  if (!PathExists(staging)) {
    ReportError("compressed %s file not found (source-%s)", staging,
                entry.name);
    return 0;
  }
  int32_t disk = FindDiskFor(FileSizeOf(staging));
  if (disk > diskUsage.lastDiskIndex && !OpenDisk(disk, entry.name)) return 0;
  ChargeDisk(disk, RoundUpToSector(FileSizeOf(staging)));

  char diskName[16];
  snprintf(diskName, sizeof diskName, "DISK%d", disk + 1);
  char targetDirectory[kPathRoom];
  if (!JoinPath(targetDirectory, sizeof targetDirectory,
                "target directory path",
                {baseDirectory, diskName, nativeRelativeDirectory}))
    return 0;
  if (!PathExists(targetDirectory)) {
    if (!MakeDirectoryPath(targetDirectory)) {
      ReportError("can't make directory %s", targetDirectory);
      return 0;
    }
    ChargeDisk(disk, 512);
  }

  char line[kPathRoom];
  int length = snprintf(
      line, sizeof line, "%3d,%12s,1992,01,30,%8lu,%s,\n", disk + 1, entry.name,
      static_cast<unsigned long>(entry.size), relativeDirectory);
  if (length < 0 || static_cast<uint32_t>(length) >= sizeof line) {
    ReportError("The manifest line of %s%c%s is longer than %u characters",
                nativeRelativeDirectory, kPathSeparator, entry.name,
                static_cast<unsigned>(kPathRoom - 1));
    return 0;
  }
  if (!AddManifestLine(disk, line)) {
    ReportError("Can't store the manifest line of %s: out of memory",
                entry.name);
    return 0;
  }

  char target[kPathRoom];
  if (!JoinPath(target, sizeof target, "target path",
                {targetDirectory, entry.name}))
    return 0;
  if (!RenameFile(staging, target)) {
    ReportError("can't rename %s to %s", staging, target);
    return 0;
  }
  return 1;
}
