// A Program Manager group and item made for the product, each recorded in
// the install's journal so that a rollback removes what was made.
#pragma once

#include "installer/install_journal.h"
#include "installer/install_observer.h"

// Makes the item title in group (made when missing) through Program
// Manager, journaled: program is its command line; its icon is the
// program's, or iconIndex in iconFile when one is given. A refused name or
// no answer costs the item alone (a log line says which): 1 then too. 0
// only when the journal failed.
int MakeProgmanItem(const char* group, const char* title, const char* program,
                    InstallJournal& journal, InstallObserver& observer,
                    const char* iconFile = nullptr, int32_t iconIndex = 0);
