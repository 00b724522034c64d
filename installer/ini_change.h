// The [IniFiles] lines of setup.ini carried out through the profile calls,
// each change journaled first (ini_undo.h undoes them): a file that was not
// there, a key's old text or its absence, and deletesection for the
// uninstaller.
#pragma once

#include <cstdint>

#include "installer/ini_section.h"
#include "installer/install_journal.h"
#include "installer/install_observer.h"
#include "installer/section_lines.h"
#include "support/record_array.h"

// One line with its placeholders filled in (an IniEntry's layout).
typedef IniEntry IniChange;

// Expands and checks every entry (IniEntry) into changes, before anything
// is changed. 0 and a log line naming the setup.ini line when a field does
// not expand or the file is not a full path.
int PrepareIniChanges(const RecordArray& entries,
                      const PlaceholderFolders& folders, RecordArray& changes,
                      InstallObserver& observer);

// Makes every change, in order. 0 (and a log line) at the first that
// fails; the journal then undoes what was done.
int ApplyIniChanges(const RecordArray& changes, InstallJournal& journal,
                    InstallObserver& observer);
