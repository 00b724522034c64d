// The [Register] lines of setup.ini carried out after the files, INI keys
// and registry values: each library journaled first, then its
// DllRegisterServer called, so that a rollback, or the start after a kill
// even in the middle of the call, calls its DllUnregisterServer
// (register_undo.h). A library that cannot be registered stops the install.
#pragma once

#include <cstdint>

#include "installer/install_journal.h"
#include "installer/install_observer.h"
#include "installer/register_section.h"
#include "installer/section_lines.h"
#include "support/record_array.h"

// One line with its placeholders filled in (a RegisterEntry's layout).
typedef RegisterEntry RegisterChange;

// Expands and checks every entry (RegisterEntry) into changes, before
// anything is changed. 0 and a log line naming the setup.ini line when the
// path does not expand, is not a full path, or lies outside the target and
// system folders (the uninstaller unregisters nothing elsewhere).
int PrepareRegistrations(const RecordArray& entries,
                         const PlaceholderFolders& folders,
                         RecordArray& changes, InstallObserver& observer);

// Journals each library that is there before the files are copied: should
// the install roll back, the old one is registered again once it is back.
int NoteLibrariesBefore(const RecordArray& changes, InstallJournal& journal,
                        InstallObserver& observer);

// Registers every library, in order. 0 (and a log line naming the file and
// the HRESULT) at the first that fails; the journal then undoes the rest.
int ApplyRegistrations(const RecordArray& changes, InstallJournal& journal,
                       InstallObserver& observer);
