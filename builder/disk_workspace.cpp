#include "builder/disk_workspace.h"

#include <cstdio>
#include <cstring>

#include "builder/build_context.h"
#include "builder/directory_walk.h"
#include "builder/disk_ledger.h"
#include "builder/outside_command.h"
#include "platform/directories.h"
#include "platform/file_io.h"
#include "support/directory_path.h"
#include "support/file_search.h"

// Room of the picture paths and their command line: the same as every other
// path and compressor line, so that a base directory that packs its files
// also packs its picture.
constexpr uint32_t kPictureRoom = kPathRoom;

// "Undelete" (for "cannot delete") in this file's messages is kept letter for
// letter: scripts and the installer may match the builder's texts.
static int DeleteLinkEntry(const char* name) {
  if (!DeleteLink(name)) {
    ReportError("Undelete %s file.", name);
    return 0;
  }
  printf("\n%s file delete O.K.", name);
  return 1;
}

int RemoveTree(const char* name) {
  int emptied = InsideDirectory(name, EnterFailure::kReport, [] {
    return VisitEntries([](const FileEntry& entry) {
      // What a link points to belongs to someone else: only the link goes.
      if (entry.link) return DeleteLinkEntry(entry.name);
      if (entry.attributes & kDirectoryAttribute) return RemoveTree(entry.name);
      if (!DeleteOneFile(entry.name)) {
        ReportError("Undelete %s file.", entry.name);
        return 0;
      }
      printf("\n%s file delete O.K.", entry.name);
      return 1;
    });
  });
  if (!emptied) return 0;
  if (!RemoveOneDirectory(name)) {
    ReportError("Undelete %s directory.", name);
    return 0;
  }
  return 1;
}

static int IsLink(const char* name) {
  FileSearch search;
  FileEntry entry;
  return search.FindFirst(name, &entry) == 0 && entry.link;
}

int ClearOldDisks() {
  char start[kPathRoom];
  int haveStart = GetWorkingDirectory(start, sizeof start);
  for (int n = 0; n <= 998; ++n) {
    char name[kDiskNameRoom];
    FormDiskName(name, n);
    if (!PathExists(name)) continue;
    if (IsLink(name)) {
      DeleteLinkEntry(name);
      continue;
    }
    // A removal that failed part-way leaves the working directory inside
    // the old disk; the next number and the new disks belong where we began.
    if (!RemoveTree(name)) ChangeDirectory(haveStart ? start : baseDirectory);
  }
  return 1;
}

// Calls visit(entry, path) with each file of the install library (no folder,
// no name that begins with a dot) and its path; 0 at the first visit that
// gives 0 or a path that does not fit, reported.
template <typename Visit>
static int ForEachLibraryFile(Visit visit) {
  char pattern[kPathRoom];
  if (!JoinPath(pattern, sizeof pattern, "install library search pattern",
                {baseDirectory, "SETUP", "*.*"}))
    return 0;
  FileSearch search;
  FileEntry entry;
  for (int found = search.FindFirst(pattern, &entry); found == 0;
       found = search.FindNext(&entry)) {
    if (entry.attributes == kDirectoryAttribute || entry.name[0] == '.')
      continue;
    char file[kPathRoom];
    if (!JoinPath(file, sizeof file, "install library file path",
                  {baseDirectory, "setup", entry.name}))
      return 0;
    if (!visit(entry, file)) return 0;
  }
  return 1;
}

int CopyInstallLibrary() {
  char library[kPathRoom];
  char destination[kPathRoom];
  if (!JoinPath(library, sizeof library, "install library path",
                {baseDirectory, "setup"}))
    return 0;
  if (!PathExists(library)) {
    ReportError("%s directory not found.(must locate VELKOR install library)",
                library);
    return 0;
  }
  if (!JoinPath(destination, sizeof destination, "copy destination",
                {baseDirectory, "disk1"}))
    return 0;
  PrintText("\n\nCopying system file to [DISK1] directory...\n");

  int copied = 0;
  if (!ForEachLibraryFile([&](const FileEntry& entry, const char* source) {
        if (!RunCopy(source, destination, kPathRoom)) return 0;
        ChargeDisk(0, entry.size);
        ++copied;
        return 1;
      }))
    return 0;
  if (copied == 0) {
    ReportError("file not found in SETUP directory");
    return 0;
  }
  return 1;
}

int AddBackgroundPicture(int32_t diskIndex) {
  int n = diskIndex + 1;
  char pictureName[32];
  snprintf(pictureName, sizeof pictureName, "BACK%d.PCX", n);
  char diskName[kDiskNameRoom];
  FormDiskName(diskName, n);

  // Looked for in a full path buffer: the shorter limit of the picture's
  // paths applies only to a disk that has a picture.
  char picture[kPathRoom];
  if (!JoinPath(picture, sizeof picture, "background picture path",
                {baseDirectory, "BACK", pictureName}))
    return 0;
  if (!PathExists(picture)) return 1;
  char pictureDirectory[kPathRoom];
  char compressed[kPathRoom];
  if (!JoinPath(picture, kPictureRoom, "background picture path",
                {baseDirectory, "BACK", pictureName}) ||
      !JoinPath(pictureDirectory, kPictureRoom, "picture directory path",
                {baseDirectory, diskName, "BACK"}) ||
      !JoinPath(compressed, kPictureRoom, "compressed picture path",
                {baseDirectory, diskName, "BACK", pictureName}))
    return 0;
  if (!MakeDirectoryPath(pictureDirectory))
    ReportError("%s Directory can't make", pictureDirectory);
  if (!RunCompressor(picture, compressed, kPictureRoom)) return 0;
  if (!PathExists(compressed)) {
    ReportError("compressed %s file not found (source-%s)", compressed,
                picture);
    return 0;
  }
  if (!JudgeCompressedFile(picture, compressed)) return 0;
  ChargeDisk(diskUsage.lastDiskIndex, RoundUpToSector(FileSizeOf(compressed)));
  return 1;
}

int CheckInstallLibrarySize() {
  // The search gives sizes modulo 2^32: each file's own size is asked for.
  uint64_t total = 0;
  if (!ForEachLibraryFile([&](const FileEntry&, const char* file) {
        PathFacts facts;
        // A file that cannot be looked at is reported by its copy.
        if (!ReadPathFacts(file, &facts) || facts.kind != PathKind::kFile)
          return 1;
        if (facts.size >= (uint64_t(1) << 32)) {
          ReportError(
              "%s holds %llu bytes: an install library file must be smaller "
              "than 4 GiB",
              file, static_cast<unsigned long long>(facts.size));
          return 0;
        }
        total += facts.size;
        return 1;
      }))
    return 0;
  uint32_t capacityBytes = DiskCapacityBytes();
  if (total > capacityBytes) {
    ReportError(
        "The install library holds %llu bytes, more than one disk holds (%lu "
        "bytes at SIZE=%lu)",
        static_cast<unsigned long long>(total),
        static_cast<unsigned long>(capacityBytes),
        static_cast<unsigned long>(DiskCapacitySetting()));
    return 0;
  }
  return 1;
}
