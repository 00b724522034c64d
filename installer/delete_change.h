// The [Delete] lines of setup.ini carried out before the files are copied,
// each file put aside through the journal (restored on rollback), and the
// [UninstallDelete] lines journaled for the uninstall log.
#pragma once

#include <cstdint>

#include "installer/delete_section.h"
#include "installer/install_journal.h"
#include "installer/install_observer.h"
#include "installer/section_lines.h"
#include "support/record_array.h"

// One line with its placeholders filled in (a DeleteEntry's layout).
typedef DeleteEntry DeleteChange;

// Expands and checks every entry (DeleteEntry) into changes, before
// anything is changed. 0 and a log line naming the setup.ini line when the
// path does not expand or lies outside the target, system and Windows
// folders, the group and {tmp}.
int PrepareDeletes(const RecordArray& entries,
                   const PlaceholderFolders& folders, RecordArray& changes,
                   InstallObserver& observer);

// Deletes every file the changes name (a missing one is nothing to do). 0
// (and a log line) at the first that cannot go; the journal then restores
// what went.
int ApplyDeletes(const RecordArray& changes, InstallJournal& journal,
                 InstallObserver& observer);

// Journals each [UninstallDelete] change for the uninstall log. 1 when done.
int NoteUninstallDeletes(const RecordArray& changes, InstallJournal& journal,
                         InstallObserver& observer);
