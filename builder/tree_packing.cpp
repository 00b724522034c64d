#include "builder/tree_packing.h"

#include <cstdio>
#include <cstring>

#include "builder/build_context.h"
#include "builder/compression_ahead.h"
#include "builder/disk_ledger.h"
#include "builder/disk_workspace.h"
#include "builder/outside_command.h"
#include "builder/setup_manifest.h"
#include "platform/directories.h"
#include "platform/name_lookup.h"
#include "support/directory_path.h"

int PackProgramTree(uint32_t compressionJobs) {
  char root[kPathRoom];
  if (!JoinPath(root, sizeof root, "program tree path",
                {baseDirectory, "root"}))
    return 0;
  if (!PathExists(root)) {
    // "programm" is kept letter for letter: scripts may match this text.
    ReportError("%s directory not found.(locate your programm files)", root);
    return 0;
  }
  char start[kPathRoom];
  if (!GetWorkingDirectory(start, sizeof start)) {
    ReportError("The working directory is longer than %u characters",
                static_cast<unsigned>(kPathRoom - 1));
    return 0;
  }
  StartCompressionsAhead(compressionJobs);
  // However the walk ends, no compression of it runs on.
  struct EndAhead {
    ~EndAhead() { EndCompressionsAhead(); }
  } endAhead;
  int walked = WalkProgramTree(TreeWalk::kBuild, PlaceFile);
  ChangeDirectory(start);
  if (!walked) return 0;
  EndCompressionsAhead();
  return WriteManifest();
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
  char name[kDiskNameRoom];
  FormDiskName(name, diskIndex + 1);
  char disk[kPathRoom];
  if (!JoinPath(disk, sizeof disk, "disk directory path",
                {baseDirectory, name}))
    return 0;
  if (!MakeOneDirectory(disk)) {
    ReportError("Can't make %s directory", disk);
    return 0;
  }
  // "maked" is kept letter for letter: scripts may match this text.
  printf("\nDISK %d maked...\n", diskIndex + 1);
  return AddBackgroundPicture(diskIndex);
}

// The steps of PlaceFile, in the order a failure is told.

// Compresses the file into the staging file TEMP\imsi.zip, or takes its
// compression run ahead.
static int CompressToStaging(const FileEntry& entry, const TreePlace& place,
                             char (&staging)[kPathRoom]) {
  if (!JoinPath(staging, sizeof staging, "staging file path",
                {baseDirectory, "TEMP", "imsi.zip"}))
    return 0;
  if (PathExists(staging)) {
    ReportError("%s file already exist", staging);
    return 0;
  }
  if (!EchoCompressor(entry.name, staging, kPathRoom)) return 0;
  int taken = 0;
  if (!TakeCompressionAhead(place.nativeRelative, entry, staging, &taken))
    return 0;
  if (!taken && !RunEchoedCompressor(entry.name, staging)) return 0;
  if (!PathExists(staging)) {
    ReportError("compressed %s file not found (source-%s)", staging,
                entry.name);
    return 0;
  }
  return JudgeCompressedFile(entry.name, staging);
}

// The first disk with room for the staged file, opened when it is new, and
// charged with the file's sectors.
static int ChooseDisk(const char* staging, const FileEntry& entry,
                      int32_t* disk) {
  uint32_t size = FileSizeOf(staging);
  *disk = FindDiskFor(size);
  if (*disk > diskUsage.lastDiskIndex && !OpenDisk(*disk, entry.name)) return 0;
  ChargeDisk(*disk, RoundUpToSector(size));
  return 1;
}

// The file's directory on its disk, made (and charged a sector) when new.
static int PrepareTargetDirectory(int32_t disk, const TreePlace& place,
                                  char (&targetDirectory)[kPathRoom]) {
  char diskName[kDiskNameRoom];
  FormDiskName(diskName, disk + 1);
  if (!JoinPath(targetDirectory, sizeof targetDirectory,
                "target directory path",
                {baseDirectory, diskName, place.nativeRelative}))
    return 0;
  if (!PathExists(targetDirectory)) {
    if (!MakeDirectoryPath(targetDirectory)) {
      ReportError("can't make directory %s", targetDirectory);
      return 0;
    }
    ChargeDisk(disk, 512);
  }
  return 1;
}

// The file's line of the manifest.
static int RecordPlacement(int32_t disk, const FileEntry& entry,
                           const TreePlace& place) {
  char line[kPathRoom];
  if (!FormatManifestLine(line, disk, entry.name, entry.size, place.relative)) {
    ReportError("The manifest line of %s%c%s is longer than %u characters",
                place.nativeRelative, kPathSeparator, entry.name,
                static_cast<unsigned>(kPathRoom - 1));
    return 0;
  }
  if (!AddManifestLine(disk, line)) {
    ReportError("Can't store the manifest line of %s: out of memory",
                entry.name);
    return 0;
  }
  return 1;
}

// The staged file moved to its place on the disk.
static int MoveOntoDisk(const char* staging, const char* targetDirectory,
                        const FileEntry& entry) {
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

int PlaceFile(const FileEntry& entry, const TreePlace& place) {
  char staging[kPathRoom];
  char targetDirectory[kPathRoom];
  int32_t disk = 0;
  return CompressToStaging(entry, place, staging) &&
         ChooseDisk(staging, entry, &disk) &&
         PrepareTargetDirectory(disk, place, targetDirectory) &&
         RecordPlacement(disk, entry, place) &&
         MoveOntoDisk(staging, targetDirectory, entry);
}
