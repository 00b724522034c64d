// One file of a disk: read compressed, expanded with the project's own
// decoder into a new file beside its destination, checked against the
// manifest's size, dated from the manifest (local noon) and only then moved
// into place through the journal.
#pragma once

#include <cstdint>

#include "installer/install_journal.h"
#include "installer/install_observer.h"
#include "installer/setup_manifest_reader.h"

enum class ExpansionResult {
  kDone,
  kDamaged,    // the compressed file is missing, unreadable, damaged or of
               // another size than the manifest says: the disk's fault
  kFailed,     // the destination could not be written: the machine's fault
  kCancelled,  // the observer asked to stop
  kKept,       // a system file there is as new or newer: it stays
};

// What the progress reports carry across files.
struct ExpansionProgress {
  InstallProgress report;
  uint64_t bytesAtLastReport;
};

// With keepNewer (files of the system folder), a file at targetPath that is
// as new as the expanded one or newer stays (see ChooseSystemFile), and the
// log says so.
ExpansionResult ExpandFile(const char* sourcePath, const ManifestEntry& entry,
                           const char* targetPath, InstallJournal& journal,
                           InstallObserver& observer,
                           ExpansionProgress& progress, int keepNewer = 0);
