// The install's Start-menu shortcuts: the [Icons] lines of setup.ini, or,
// with none, the one shortcut of Group= and Program=. Each is saved in the
// group's folder through the journal (a shortcut there before is kept to be
// put back on a rollback); a shell without shortcut files gets Program
// Manager's items instead. Their journal records become the uninstall
// log's shortcut= and progman- lines.
#pragma once

#include <cstdint>

#include "installer/icons_section.h"
#include "installer/install_journal.h"
#include "installer/install_observer.h"
#include "installer/section_lines.h"
#include "installer/uninstall_record.h"
#include "support/record_array.h"

// One [Icons] line with its placeholders filled in (an IconEntry's layout;
// workingFolder filled in too).
typedef IconEntry IconChange;

// Expands and checks every entry (IconEntry) into changes, before anything
// is changed; nothing when the install makes no shortcuts (no setup, or
// /NOICONS). 0 and a log line naming the setup.ini line when a field does
// not expand, a path is not a full path, or there is no Group=.
int PrepareIcons(const RecordArray& entries, const PlaceholderFolders& folders,
                 const UninstallSetup* setup, RecordArray& changes,
                 InstallObserver& observer);

// Makes every shortcut of changes in setup's group; when setup.ini has no
// [Icons] lines at all (`declared` 0), the one of Group= and Program= to
// target's program instead. 0 (and a log line) at the first that fails;
// the journal then undoes what was done.
int MakeIcons(const RecordArray& changes, uint32_t declared,
              const UninstallSetup& setup, const char* target,
              InstallJournal& journal, InstallObserver& observer);
