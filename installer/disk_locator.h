// Finds each disk of a set. Disk 1 is the folder the engine was given. Disk
// n is looked for, in this order, in the folder where disk n-1 was found (a
// swapped floppy), in the sibling folder DISKn when disk 1's folder is named
// DISK1 (a folder set on a hard disk or CD), and in the last folder the user
// named; then the user is asked. A folder holds disk n when every file that
// setup.inf lists for disk n is there at its relative folder.
#pragma once

#include <cstdint>

#include "installer/install_observer.h"
#include "platform/path_room.h"
#include "support/record_array.h"

// Whether folder holds every file of disk `disk`.
int FolderHoldsDisk(const RecordArray& manifest, int disk, const char* folder);

class DiskLocator {
 public:
  DiskLocator(const RecordArray& manifest, const char* disk1Folder);

  // Finds disk `disk` (asked in ascending order), asking the observer when
  // none of the usual places holds it, again and again until a folder holds
  // it. 1 and the folder in Folder(); 0 when the user cancelled; kCannotAsk
  // when nobody could be asked (silent).
  int Locate(int disk, InstallObserver& observer);
  const char* Folder() const { return current_; }

 private:
  int TryFolder(int disk, const char* folder);

  const RecordArray& manifest_;
  char disk1_[kPathRoom];
  char current_[kPathRoom];    // where the last disk was found
  char userNamed_[kPathRoom];  // the last folder the user named
};

// Whether an install into target would write over a disk of the set: 1 when
// target is, lies inside or holds disk 1's folder or a sibling DISKn where
// the locator looks for disk n; that folder goes to disk (room bytes).
int TargetOverlapsDisks(const RecordArray& manifest, const char* disk1Folder,
                        const char* target, char* disk, uint32_t room);
// The same for one folder.
int FoldersOverlap(const char* first, const char* second);

// The source path of a manifest line's file on the disk at folder.
int SourcePathOf(const char* folder, const char* directory, const char* name,
                 char* path, uint32_t room);
