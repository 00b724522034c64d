/*
 * Carries out the install of one disk set as a single all-or-nothing step. The checks come first:
 * overlapping folders, an earlier uninstall log, an interrupted install, free space and the fields
 * of the setup sections. Only then is the journal opened, and deletions, file copies, settings,
 * registrations and shortcuts are made through it. From that point a failure or a cancel is kept
 * in one outcome value, which decides at the end between rollback and commit. The temporary folder
 * is made and removed around all of this, and programs are started only after the commit.
 */
#include "installer/install_run.h"

#include "installer/delete_change.h"
#include "installer/destination_table.h"
#include "installer/disk_locator.h"
#include "installer/file_expansion.h"
#include "installer/folder_tree.h"
#include "installer/formatted_log_line.h"
#include "installer/icon_change.h"
#include "installer/ini_change.h"
#include "installer/install_io.h"
#include "installer/install_journal.h"
#include "installer/install_text.h"
#include "installer/path_text.h"
#include "installer/register_change.h"
#include "installer/registry_change.h"
#include "installer/run_change.h"
#include "installer/setup_manifest_reader.h"
#include "installer/uninstall_log.h"
#include "installer/uninstall_seal.h"
#include "platform/file_io.h"
#include "platform/temp_folder.h"
#include "platform/volume_space.h"
#include "support/scratch_buffer.h"

namespace {

// What a temporary name beside a file adds to its path: ".", ".", eight hex
// digits and ".tmp".
constexpr uint32_t kTemporaryExtra = 14;

// The destination file of a manifest line; 0 when the path, or the
// temporary name beside it, would be too long for the system.
int DestinationPath(const ManifestEntry& entry, const InstallPlaces& places,
                    char* folder, char* path) {
  // The steps run left to right and stop at the first that fails, so folder and path are only
  // complete when the result is 1. The strict comparison leaves a place for the terminating zero
  // after the 14 extra characters.
  return DestinationFolder(entry.directory, places, folder, kPathRoom) &&
         CopyText(path, kPathRoom, folder) &&
         AppendPathPart(path, kPathRoom, entry.name) &&
         TextLength(path) + kTemporaryExtra < kPathRoom;
}

// The nearest existing folder at or above path (the target may not exist
// yet); 0 when there is none.
int ExistingAncestor(const char* path, char* folder, uint32_t room) {
  if (!CopyText(folder, room, path)) return 0;
  // Climbs one folder at a time until something on the path exists as a folder. A file standing at
  // that name does not count, and the climb goes on above it.
  for (;;) {
    PathFacts facts;
    if (ReadPathFacts(folder, &facts) && facts.kind == PathKind::kDirectory) {
      return 1;
    }
    if (!CutToParent(folder)) return 0;
  }
}

// Rounds a file size up to whole clusters, as a file takes them on disk: 5000 bytes in clusters of
// 4096 give 9095 / 4096 = 2 clusters, so 8192. A size of 0 stays 0. The unit must not be 0.
uint64_t RoundUp(uint64_t size, uint32_t unit) {
  return (size + unit - 1) / unit * unit;
}

}  // namespace

// Sums what the installing entries need per destination: slot 0 is the target folder, slot 1 the
// system folder. The caller's drives array must hold kMaxDrives entries, whatever count comes
// back. On 0 the message is filled in and driveCount is left as it was.
int MeasureSpace(const RecordArray& manifest, const InstallPlaces& places,
                 DriveSpace* drives, int* driveCount, char* message,
                 uint32_t room) {
  // The extra byte keeps the request above zero when the manifest is empty, so a null pointer here
  // can be read as lack of memory.
  ScratchBuffer marks(manifest.Count() + 1);
  if (!marks.data || !MarkInstallingEntries(
                         manifest, places, static_cast<uint8_t*>(marks.data))) {
    CopyText(message, room, "not enough memory to measure the space needed");
    return 0;
  }
  const uint8_t* installs = static_cast<const uint8_t*>(marks.data);
  const char* roots[kMaxDrives] = {places.target, places.systemFolder};
  VolumeSpace space[kMaxDrives];
  char existing[kMaxDrives][kPathRoom];
  for (int d = 0; d < kMaxDrives; ++d) {
    FillBytes(&drives[d], 0, sizeof drives[d]);
    CopyText(drives[d].folder, sizeof drives[d].folder, roots[d]);
    // These values stand when no existing folder is found, because ReadVolumeSpace is then not
    // called. A cluster of 1 keeps RoundUp from dividing by zero and leaves the sizes unrounded.
    space[d].clusterBytes = 1;
    space[d].freeBytes = 0;
    drives[d].known = ExistingAncestor(roots[d], existing[d], kPathRoom) &&
                      ReadVolumeSpace(existing[d], &space[d]);
    drives[d].available = space[d].freeBytes;
  }
  ManifestEntry entry;
  char folder[kPathRoom], path[kPathRoom];
  for (uint32_t i = 0; i < manifest.Count(); ++i) {
    if (!installs[i]) continue;
    manifest.GetRecord(&entry, i);
    // Refusing a long path here, before anything has changed, is what lets the copy loop call
    // DestinationPath later without looking at its result.
    if (!DestinationPath(entry, places, folder, path)) {
      FormatText(message, room,
                 "setup.inf line %d: the destination of %s is too long a path",
                 entry.line, entry.name);
      return 0;
    }
    int d = TreeOf(entry.directory) == DestinationTree::kRoot ? 0 : 1;
    // The full size is counted even where an older file will be replaced, since that one is kept
    // aside until the commit and both take up space meanwhile.
    drives[d].needed += RoundUp(entry.size, space[d].clusterBytes);
  }
  *driveCount = kMaxDrives;
  // Two folders on one volume share its free space. With 33 MB free, needs of 30 MB and 5 MB would
  // each pass alone, yet the 35 MB together do not fit. Both must be known first, as existing is
  // only meaningful for a folder that was found.
  if (drives[0].known && drives[1].known &&
      SameVolume(existing[0], existing[1])) {
    drives[0].needed += drives[1].needed;
    *driveCount = 1;
  }
  return 1;
}

namespace {

// Returns made before the journal is opened need no undoing of this install's own work. Once it is
// open, a failing step must set outcome instead of returning, or the rollback near the end would
// be skipped. The journalPath, uninstall and product pointers may each be null, which leaves out
// the steps that depend on them.
InstallOutcome InstallWithTmp(const RecordArray& manifest,
                              const char* disk1Folder,
                              const InstallPlaces& places,
                              InstallObserver& observer,
                              const char* journalPath,
                              const UninstallSetup* uninstall,
                              const ProductSections* product, const char* tmp) {
  // Expanded files would take the place of the set's compressed ones.
  char disk[kPathRoom];
  if (TargetOverlapsDisks(manifest, disk1Folder, places.target, disk,
                          sizeof disk)) {
    LogFormatted(observer,
                 "the target folder %s overlaps the disk folder %s: an "
                 "install there would overwrite the disk set",
                 places.target, disk);
    return kInstallFailed;
  }
  // An install over an earlier one carries its log on: only a log whose
  // seal holds, lest this install vouch for lines someone else wrote.
  char logPath[kPathRoom], logMessage[kPathRoom + 200];
  BlockHandle earlierLog = nullptr;
  uint32_t earlierSize = 0;
  // Written in advance because a failing CopyText or AppendPathPart gives no message of its own.
  // ReadSealedLog is handed the same buffer for its own reason.
  FormatText(logMessage, sizeof logMessage,
             "the path of the uninstall log in %s is too long", places.target);
  if (uninstall &&
      (!CopyText(logPath, sizeof logPath, places.target) ||
       !AppendPathPart(logPath, sizeof logPath, kUninstallLogName) ||
       !ReadSealedLog(logPath, &earlierLog, &earlierSize, logMessage,
                      sizeof logMessage))) {
    observer.LogLine(logMessage);
    LogFormatted(observer, "not installing over %s: remove it to install here",
                 logPath);
    return kInstallFailed;
  }
  // Only the check was wanted at this point, so the block is released without its lines being
  // used.
  if (earlierLog) FreeBlock(earlierLog);
  // This must come before OpenFile, which makes the journal file afresh and would lose the records
  // needed to undo the earlier install. It also comes before the space is measured, as undoing
  // changes what is free.
  if (journalPath && !RecoverInterruptedInstall(journalPath, observer)) {
    return kInstallFailed;
  }
  char message[kManifestMessageRoom];
  DriveSpace drives[kMaxDrives];
  int driveCount = 0;
  if (!MeasureSpace(manifest, places, drives, &driveCount, message,
                    sizeof message)) {
    observer.LogLine(message);
    return kInstallFailed;
  }
  // Unknown free space only earns a log line. A known shortage stops the install, while a need
  // exactly equal to the free space passes.
  for (int d = 0; d < driveCount; ++d) {
    if (!drives[d].known) {
      LogFormatted(observer,
                   "the free space at %s cannot be read; installing anyway",
                   drives[d].folder);
    } else if (drives[d].needed > drives[d].available) {
      LogFormatted(observer,
                   "not enough space for %s: %U bytes needed, %U bytes free",
                   drives[d].folder, drives[d].needed, drives[d].available);
      return kInstallFailed;
    }
  }

  // The sections' fields are filled in and checked before anything changes.
  RecordArray iniFiles(sizeof(IniChange));
  RecordArray registry(sizeof(RegistryChange));
  RecordArray deletes(sizeof(DeleteChange));
  RecordArray uninstallDeletes(sizeof(DeleteChange));
  RecordArray registrations(sizeof(RegisterChange));
  RecordArray runs(sizeof(RunChange)), uninstallRuns(sizeof(RunChange));
  RecordArray icons(sizeof(IconChange));
  // [Icons] lines, chosen or not, take the place of the one shortcut.
  uint32_t declaredIcons = 0;
  if (product && product->sections) {
    // Counted before the choice is made: with three lines and none chosen, icons ends up empty but
    // declaredIcons is 3, so MakeIcons can tell this from a set that has no such lines.
    declaredIcons = product->sections->icons.Count();
    // Only the lines of the chosen components go on from here.
    SetupSections chosen;
    if (!SelectChosenEntries(*product->sections, product->components,
                             &chosen)) {
      observer.LogLine("not enough memory for setup.ini's sections");
      return kInstallFailed;
    }
    // The values are matched to the fields by position, so their order here must follow the
    // declaration of PlaceholderFolders.
    PlaceholderFolders folders = {
        places.target,        places.systemFolder, product->windowsFolder,
        product->groupFolder, disk1Folder,         tmp};
    // The uninstall lists are prepared now as well, so a bad line in them stops the install while
    // there is still nothing to roll back. The 0 and 1 given to PrepareRuns tell the install's
    // commands from the uninstall's.
    if (!PrepareIniChanges(chosen.iniFiles, folders, iniFiles, observer) ||
        !PrepareRegistryChanges(chosen.registry, folders, registry, observer) ||
        !PrepareDeletes(chosen.deletes, folders, deletes, observer) ||
        !PrepareDeletes(chosen.uninstallDeletes, folders, uninstallDeletes,
                        observer) ||
        !PrepareRegistrations(chosen.registrations, folders, registrations,
                              observer) ||
        !PrepareRuns(chosen.runs, folders, 0, runs, observer) ||
        !PrepareRuns(chosen.uninstallRuns, folders, 1, uninstallRuns,
                     observer) ||
        !PrepareIcons(chosen.icons, folders, uninstall, icons, observer)) {
      return kInstallFailed;
    }
  }

  ScratchBuffer marks(manifest.Count() + 1);
  if (!marks.data || !MarkInstallingEntries(
                         manifest, places, static_cast<uint8_t*>(marks.data))) {
    observer.LogLine("not enough memory to start the install");
    return kInstallFailed;
  }
  const uint8_t* installs = static_cast<const uint8_t*>(marks.data);

  ExpansionProgress progress;
  FillBytes(&progress, 0, sizeof progress);
  progress.report.diskCount = ManifestDiskCount(manifest);
  uint32_t files = 0;
  ManifestEntry entry;
  for (uint32_t i = 0; i < manifest.Count(); ++i) {
    if (!installs[i]) continue;
    manifest.GetRecord(&entry, i);
    // Plain sizes are added here, not cluster sizes as in MeasureSpace, because progress is
    // reported in bytes written.
    progress.report.bytesTotal += entry.size;
    ++files;
  }
  LogFormatted(observer, "installing %u files (%U bytes) from %s into %s",
               files, progress.report.bytesTotal, disk1Folder, places.target);

  InstallJournal journal;
  // Without a journalPath the records are kept in memory only: a rollback within this run still
  // works, but a later start has no file to recover from.
  if (journalPath && !journal.OpenFile(journalPath, observer)) {
    return kInstallFailed;
  }
  DiskLocator locator(manifest, disk1Folder);
  // Left overs of an older version go first: a file of the same name
  // copied next is then simply placed. A library there already is noted
  // before either, to be registered again should it come back on rollback.
  InstallOutcome outcome = kInstalled;
  if (!NoteLibrariesBefore(registrations, journal, observer) ||
      !ApplyDeletes(deletes, journal, observer)) {
    outcome = kInstallFailed;
  }
  // Disks are numbered from 1, so 0 makes the first installing entry look for its disk. The search
  // is repeated whenever the number changes: entries on disks 1, 1, 2, 1 call Locate three times.
  int locatedDisk = 0;
  char source[kPathRoom], folder[kPathRoom], target[kPathRoom];
  for (uint32_t i = 0; i < manifest.Count() && outcome == kInstalled; ++i) {
    if (!installs[i]) continue;
    manifest.GetRecord(&entry, i);
    if (entry.disk != locatedDisk) {
      int found = locator.Locate(entry.disk, observer);
      // Having nobody to ask counts as a failure, while a user who declines counts as a cancel.
      // Both end in a rollback, but the caller gets a different outcome.
      if (found != 1) {
        LogFormatted(observer, "disk %d was not found", entry.disk);
        outcome = found == kCannotAsk ? kInstallFailed : kInstallCancelled;
        break;
      }
      // A folder the user named for a later disk gets the same rule.
      if (FoldersOverlap(places.target, locator.Folder())) {
        LogFormatted(observer,
                     "the target folder %s overlaps the disk folder %s: an "
                     "install there would overwrite the disk set",
                     places.target, locator.Folder());
        outcome = kInstallFailed;
        break;
      }
      locatedDisk = entry.disk;
      progress.report.disk = entry.disk;
      progress.report.diskFolder = locator.Folder();
      LogFormatted(observer, "disk %d found in %s", entry.disk,
                   locator.Folder());
    }
    DestinationPath(entry, places, folder, target);
    if (!SourcePathOf(locator.Folder(), entry.directory, entry.name, source,
                      sizeof source)) {
      LogFormatted(observer,
                   "setup.inf line %d: the path of %s on disk %d is too long",
                   entry.line, entry.name, entry.disk);
      outcome = kInstallFailed;
      break;
    }
    if (!journal.MakeFolders(folder, observer)) {
      outcome = kInstallFailed;
      break;
    }
    int systemFile = TreeOf(entry.directory) != DestinationTree::kRoot;
    // Tries one file until it is settled. Results not handled below lead to the question, and an
    // answer of 1 runs ExpandFile again on the same source path. Each break leaves only this inner
    // loop; the outer one stops by its own test of outcome.
    for (;;) {
      ExpansionResult result = ExpandFile(source, entry, target, journal,
                                          observer, progress, systemFile);
      if (result == ExpansionResult::kDone) {
        LogFormatted(observer, "installed %s", target);
      }
      if (result == ExpansionResult::kDone ||
          result == ExpansionResult::kKept) {
        // Counted whether it went in or stayed: this product uses it.
        if (systemFile && !journal.CountShared(target, observer)) {
          outcome = kInstallFailed;
        }
        break;
      }
      if (result == ExpansionResult::kCancelled) {
        outcome = kInstallCancelled;
        break;
      }
      if (result == ExpansionResult::kFailed) {
        outcome = kInstallFailed;
        break;
      }
      int answer = observer.AskRetryDamaged(entry.disk, entry.name);
      if (answer != 1) {
        outcome = answer == kCannotAsk ? kInstallFailed : kInstallCancelled;
        break;
      }
    }
  }

  // These run after the copying, so that the libraries to register are in place. The first one to
  // fail keeps the later ones from running, and the rollback undoes what the journal holds by
  // then.
  if (outcome == kInstalled &&
      (!ApplyIniChanges(iniFiles, journal, observer) ||
       !ApplyRegistryChanges(registry, journal, observer) ||
       !ApplyRegistrations(registrations, journal, observer) ||
       !NoteUninstallDeletes(uninstallDeletes, journal, observer) ||
       !NoteUninstallRuns(uninstallRuns, journal, observer))) {
    outcome = kInstallFailed;
  }
  if (outcome == kInstalled && uninstall &&
      !MakeIcons(icons, declaredIcons, *uninstall, places.target, journal,
                 observer)) {
    outcome = kInstallFailed;
  }
  // RecordForUninstall is handed the journal, so it has to follow the steps above that add records
  // to it.
  if (outcome == kInstalled && uninstall &&
      !RecordForUninstall(*uninstall, places.target, journal, observer)) {
    outcome = kInstallFailed;
  }
  // Kept until the other steps have succeeded, since it hands file moves to the system. A failure
  // here can still be rolled back because nothing has been committed.
  if (outcome == kInstalled && !journal.ScheduleForRestart(observer)) {
    outcome = kInstallFailed;
  }
  // Tested before outcome, so that an interrupted install is neither rolled back nor committed
  // here, even if its steps succeeded. Abandon leaves the journal file behind for
  // RecoverInterruptedInstall to find at the next start.
  if (InstallInterrupted()) {
    journal.Abandon();
    observer.LogLine("interrupted");
    return kInstallFailed;
  }
  if (outcome != kInstalled) {
    LogFormatted(observer, outcome == kInstallCancelled
                               ? "cancelled: rolling back"
                               : "failed: rolling back");
    // An incomplete rollback changes only the log line; the caller still gets the failed or
    // cancelled outcome.
    if (journal.Rollback(observer)) {
      observer.LogLine("rolled back: nothing was changed");
    } else {
      observer.LogLine("rolled back as far as possible; see the lines above");
    }
    return outcome;
  }
  // Read before Commit, so the answer does not depend on what Commit leaves in the journal. After
  // Commit the old copies are gone and there is no way back to a rollback.
  int restart = journal.RestartNeeded();
  journal.Commit(observer);
  LogFormatted(observer, "installed %u files", files);
  // After the commit: a program's failure is logged, the install stands.
  StartRuns(runs, product && product->silent, observer);
  if (restart) {
    observer.LogLine("a restart of Windows is needed to finish the install");
    return kInstalledRestartNeeded;
  }
  return kInstalled;
}

}  // namespace

// Wraps InstallWithTmp so that its many returns all pass through one place that removes the
// temporary folder. The folder is made only when the sections use it, and failing to make it ends
// the install before anything else is touched.
InstallOutcome RunInstall(const RecordArray& manifest, const char* disk1Folder,
                          const InstallPlaces& places,
                          InstallObserver& observer, const char* journalPath,
                          const UninstallSetup* uninstall,
                          const ProductSections* product) {
  char tmp[kPathRoom] = "";
  if (product && product->sections && product->sections->usesTmp) {
    if (!MakeTemporaryFolder(tmp, sizeof tmp)) {
      observer.LogLine("cannot make a temporary folder for {tmp}");
      return kInstallFailed;
    }
    LogFormatted(observer, "made the temporary folder %s", tmp);
  }
  InstallOutcome outcome =
      InstallWithTmp(manifest, disk1Folder, places, observer, journalPath,
                     uninstall, product, tmp);
  // A failure's cause stays the last line before its end.
  int removed = !tmp[0] || RemoveFolderTree(tmp);
  // A folder that cannot be fully removed is logged after any outcome, a removed one only when the
  // install did not fail. Neither case alters the outcome returned.
  if (!removed || (tmp[0] && outcome != kInstallFailed)) {
    LogFormatted(observer,
                 removed ? "removed the temporary folder %s"
                         : "cannot remove all of the temporary folder %s",
                 tmp);
  }
  return outcome;
}
