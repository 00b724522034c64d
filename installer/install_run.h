// One install from start to end: the up-front checks (every manifest line,
// every destination, the free space on each drive), then disk after disk,
// file after file, and on any failure or cancel a rollback that leaves the
// machine as it was.
#pragma once

#include <cstdint>

#include "installer/install_observer.h"
#include "installer/install_places.h"
#include "installer/setup_sections.h"
#include "installer/uninstall_record.h"
#include "platform/path_room.h"
#include "support/record_array.h"

// The engine's exit statuses.
enum InstallOutcome {
  kInstalled = 0,
  kInstallFailed = 1,  // rolled back: damaged manifest or file, missing disk,
                       // no space, a write error
  kInstallCancelled = 2,
  kInstalledRestartNeeded = 3,
};

// What the install needs on one drive and what that drive has free.
struct DriveSpace {
  char folder[kPathRoom];        // a destination on that drive (the target
                                 // or the system folder)
  unsigned long long needed;     // bytes, each file rounded up to a cluster
  unsigned long long available;  // bytes free for this user now
  int known;                     // 0 when the free space could not be read
};
constexpr int kMaxDrives = 2;

// What setup.ini's list sections add to an install, and the folders of
// their placeholders that the install itself does not know ("" for none).
struct ProductSections {
  const SetupSections* sections;
  const char* windowsFolder;  // {win}
  const char* groupFolder;    // {group}
  uint32_t components = 0;    // the components installed (bit c): a line
                              // that names others is not done
  int silent = 0;             // [Run] skips its skipifsilent programs
};

// The space the install needs per destination drive (at most kMaxDrives:
// the target's and the system folder's, one entry when they share a drive).
// 0 and a message when a destination does not fit in a path.
int MeasureSpace(const RecordArray& manifest, const InstallPlaces& places,
                 DriveSpace* drives, int* driveCount, char* message,
                 uint32_t room);

// Installs the set whose checked manifest is `manifest` (see
// ReadSetupManifest) from disk 1 at disk1Folder. Every outcome is told to
// observer.LogLine; the result is the exit status. With a journal path, an
// install interrupted there before is undone first, and this one keeps its
// journal there while it runs (an install already running there makes this
// one fail before it starts). With `uninstall`, the files are followed by
// the uninstaller, its log and the product's uninstall entry (see
// RecordForUninstall). With `product`, its sections are carried out around
// the files: [Delete] before them, then INI files, registry, registration,
// the shortcuts (see MakeIcons) and the uninstall record, and once all is
// committed the [Run] programs. A {tmp} that a line uses is made first and
// removed at the end, whatever the outcome.
InstallOutcome RunInstall(const RecordArray& manifest, const char* disk1Folder,
                          const InstallPlaces& places,
                          InstallObserver& observer,
                          const char* journalPath = nullptr,
                          const UninstallSetup* uninstall = nullptr,
                          const ProductSections* product = nullptr);
