// The [Run] and [UninstallRun] lines of setup.ini with their placeholders
// filled in. [Run] programs are started once the install is committed: a
// program that has run has run, so nothing of it is journaled and its
// failure undoes nothing (it is logged). [UninstallRun] lines are journaled
// for the uninstall log, which the uninstaller obeys first.
#pragma once

#include <cstdint>

#include "installer/install_journal.h"
#include "installer/install_observer.h"
#include "installer/run_section.h"
#include "installer/section_lines.h"
#include "support/record_array.h"

struct RunChange {
  int32_t line;
  uint32_t flags;             // RunFlag
  char program[kPathRoom];    // a full path
  char arguments[kPathRoom];  // quoted for the command line; for
                              // [UninstallRun] {tmp} is left to fill in
};

// Expands and checks every entry (RunEntry) into changes, before anything
// is changed. 0 and a log line naming the setup.ini line when a field does
// not expand or grows too long, or (uninstall) the program lies outside the
// target, system and Windows folders.
int PrepareRuns(const RecordArray& entries, const PlaceholderFolders& folders,
                int uninstall, RecordArray& changes, InstallObserver& observer);

// Starts the [Run] programs in order, skipping skipifsilent ones when
// silent. Each start and end is logged; one that cannot start, or ends with
// an exit code other than 0, is logged and the next one follows. 1 when all
// that were started ran and ended with 0.
int StartRuns(const RecordArray& changes, int silent,
              InstallObserver& observer);

// Journals each [UninstallRun] change for the uninstall log. 1 when done.
int NoteUninstallRuns(const RecordArray& changes, InstallJournal& journal,
                      InstallObserver& observer);
