// The one place that says where each tree of a disk set is installed:
//   root\X     -> the target folder\X
//   system\X   -> the Windows system folder\X
//   ntsys32\X  -> the system folder\X on the NT family; not installed on 9x
// On the NT family a file that both system\ and ntsys32\ carry at the same
// place is installed from ntsys32\ alone.
#pragma once

#include <cstdint>

#include "installer/install_places.h"
#include "installer/setup_manifest_reader.h"

enum class DestinationTree { kRoot, kSystem, kNtSystem };

// The tree of a checked relative folder (its first component).
DestinationTree TreeOf(const char* directory);

// The destination folder of a checked relative folder on this machine
// (e.g. root\doc -> C:\VELKOR\doc), into folder (room bytes). 0 when the
// result does not fit.
int DestinationFolder(const char* directory, const InstallPlaces& places,
                      char* folder, uint32_t room);

// Whether the manifest's line `index` installs on this machine: not a file
// of the ntsys32 tree on the 9x family, and not a file of the system tree
// that an ntsys32 line of the same place replaces on NT.
int EntryInstalls(const RecordArray& manifest, uint32_t index,
                  const InstallPlaces& places);

// The same for every line at once, into marks (one byte per line, 1 when it
// installs): each system line is compared with the ntsys32 lines alone. 0
// when there is no memory for the work.
int MarkInstallingEntries(const RecordArray& manifest,
                          const InstallPlaces& places, uint8_t* marks);
