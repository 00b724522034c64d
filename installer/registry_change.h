// The [Registry] lines of setup.ini carried out, each change journaled
// first (registry_undo.h undoes them): missing keys are made outermost
// first, a value's old type and bytes (or its absence) are kept before it
// is written, and deletekey marks the key for the uninstaller.
#pragma once

#include <cstdint>

#include "installer/install_journal.h"
#include "installer/install_observer.h"
#include "installer/registry_section.h"
#include "installer/section_lines.h"
#include "support/record_array.h"

// One line with its placeholders expanded.
struct RegistryChange {
  int32_t line;
  int32_t root;
  uint32_t type;  // a RegistryType, or kRegistryKeyOnly
  uint32_t flags;
  uint32_t size;
  char key[kSectionFieldRoom];
  char name[kSectionFieldRoom];
  uint8_t data[kRegistryDataRoom];
};

// Expands and checks every entry (RegistryEntry) into changes
// (RegistryChange), before anything is changed. 0 and a log line naming
// the setup.ini line when a field does not expand or a key may not be
// written.
int PrepareRegistryChanges(const RecordArray& entries,
                           const PlaceholderFolders& folders,
                           RecordArray& changes, InstallObserver& observer);

// Makes every change, in order. 0 (and a log line) at the first that
// fails; the journal then undoes what was done.
int ApplyRegistryChanges(const RecordArray& changes, InstallJournal& journal,
                         InstallObserver& observer);
