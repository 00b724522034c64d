/*
 * Turns [Registry] entries into ready-to-write changes, then carries them out in a second pass.
 * PrepareRegistryChanges expands, checks and converts every entry without touching the registry,
 * so a bad line is found before the first write. ApplyRegistryChanges then takes each change
 * through Apply, which makes missing keys, journals the old state and writes the value. A journal
 * record always goes ahead of the write it describes; swapping the two would leave a change that
 * rollback knows nothing of.
 */
#include "installer/registry_change.h"

#include "installer/formatted_log_line.h"
#include "installer/install_io.h"
#include "installer/install_text.h"
#include "installer/registry_undo.h"

namespace {

int Prepare(const RegistryEntry& entry, const PlaceholderFolders& folders,
            RegistryChange* change, InstallObserver& observer) {
  // The caller uses one change for all entries, so this also clears what the last one left. A
  // "none" line keeps size 0.
  FillBytes(change, 0, sizeof *change);
  change->line = entry.line;
  change->root = entry.root;
  change->type = entry.type;
  change->flags = entry.flags;
  // Expanded on the side, since change holds only the converted bytes.
  char value[kSectionFieldRoom];
  if (!ExpandPlaceholders(entry.key, folders, change->key,
                          sizeof change->key) ||
      !ExpandPlaceholders(entry.name, folders, change->name,
                          sizeof change->name) ||
      !ExpandPlaceholders(entry.value, folders, value, sizeof value)) {
    LogFormatted(observer,
                 "setup.ini line %d: a field is too long once its "
                 "placeholders are filled in",
                 entry.line);
    return 0;
  }
  // ReadRegistryLine judged the key with its placeholders still in it; filled in, it may name a
  // refused branch, so it is checked again.
  if (!RegistryKeyAllowed(change->root, change->key)) {
    LogFormatted(observer,
                 "setup.ini line %d: the key \"%s\" may not be "
                 "written",
                 entry.line, change->key);
    return 0;
  }
  // From here on the value is bytes: a dword "0x10" becomes 10 00 00 00. A "none" line has nothing
  // to convert.
  if (change->type != kRegistryKeyOnly &&
      !RegistryDataOf(change->type, value, change->data, sizeof change->data,
                      &change->size)) {
    LogFormatted(observer,
                 "setup.ini line %d: the value \"%s\" does not "
                 "parse",
                 entry.line, value);
    return 0;
  }
  return 1;
}

// Makes each missing key along key, outermost first, journaled.
int MakeKeys(int32_t root, const char* key, InstallJournal& journal,
             InstallObserver& observer) {
  char part[kSectionFieldRoom];
  char place[kJournalPathRoom];
  uint32_t n = TextLength(key);
  for (uint32_t end = 1; end <= n; ++end) {
    // Stops at each backslash and at the ending zero: "Software\Tool\App" gives "Software",
    // "Software\Tool" and the whole key.
    if (key[end] != '\\' && key[end] != '\0') continue;
    CopyBytes(part, key, end);
    part[end] = '\0';
    // A key already there gets no record, so rollback will not try to remove it.
    if (RegistryKeyExists(root, part)) continue;
    if (!RegistryPlaceOf(root, part, place, sizeof place) ||
        !journal.NoteChange(JournalAction::kRegistryKeyMade, place, "",
                            observer)) {
      return 0;
    }
    if (!InstallMakeRegistryKey(root, part)) {
      LogFormatted(observer, "cannot make the registry key %s\\%s",
                   RegistryRootName(root), part);
      return 0;
    }
    LogFormatted(observer, "made the registry key %s\\%s",
                 RegistryRootName(root), part);
  }
  return 1;
}

int Apply(const RegistryChange& change, InstallJournal& journal,
          InstallObserver& observer) {
  char place[kJournalPathRoom], kept[kJournalPathRoom];
  // Room for a key and a name of full length, the root's four letters, two backslashes and the
  // zero.
  char described[2 * kSectionFieldRoom + 8];
  if (!RegistryPlaceOf(change.root, change.key, place, sizeof place) ||
      !MakeKeys(change.root, change.key, journal, observer)) {
    return 0;
  }
  DescribeRegistryValue(change.root, change.key, change.name, described,
                        sizeof described);
  if (change.type != kRegistryKeyOnly) {
    RegistryValue old;
    int existed = 0;
    // A value that cannot be read whole could not be put back, so the install stops before
    // overwriting it.
    if (!ReadRegistryValue(change.root, change.key, change.name, &old,
                           &existed)) {
      LogFormatted(observer,
                   "cannot read the registry value %s (or it is "
                   "larger than the installer keeps)",
                   described);
      return 0;
    }
    // Returns with no record of the value, so neither rollback nor the uninstaller has anything to
    // undo for it.
    if (existed && (change.flags & kRegistryKeep)) {
      LogFormatted(observer, "kept the registry value %s: it is there",
                   described);
      return 1;
    }
    // The old bytes first, then the record that names them: an install
    // stopped between the two never wrote the value.
    uint32_t parts =
        existed ? (old.size + kRegistryPartBytes - 1) / kRegistryPartBytes : 0;
    // The count is rounded up: if a part held 100 bytes, an old value of 250 would take three
    // records. A missing or empty value takes none.
    for (uint32_t p = 0; p < parts; ++p) {
      if (!RegistryOldPart(old, p, kept, sizeof kept) ||
          !journal.NoteChange(JournalAction::kRegistryOldPart, place, kept,
                              observer)) {
        return 0;
      }
    }
    // This record must directly follow its parts, because UndoRegistryValue finds them by counting
    // back from it.
    if (!RegistryOldState(change.flags, &old, existed, change.name, kept,
                          sizeof kept) ||
        !journal.NoteChange(JournalAction::kRegistryValue, place, kept,
                            observer)) {
      return 0;
    }
    if (!InstallWriteRegistryValue(change.root, change.key, change.name,
                                   change.type, change.data, change.size)) {
      LogFormatted(observer, "cannot write the registry value %s", described);
      return 0;
    }
    LogFormatted(observer, "wrote the registry value %s", described);
  }
  // Changes nothing in the registry now: the record becomes the "regtree=" line of the uninstall
  // log. Keep wins over deletekey.
  if ((change.flags & kRegistryDeleteKey) && !(change.flags & kRegistryKeep)) {
    return journal.NoteChange(JournalAction::kRegistryTree, place, "",
                              observer);
  }
  return 1;
}

}  // namespace

int PrepareRegistryChanges(const RecordArray& entries,
                           const PlaceholderFolders& folders,
                           RecordArray& changes, InstallObserver& observer) {
  RegistryEntry entry;
  RegistryChange change;
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    entries.GetRecord(&entry, i);
    if (!Prepare(entry, folders, &change, observer)) return 0;
    if (!changes.AppendRecord(&change)) {
      observer.LogLine("out of memory for the registry changes");
      return 0;
    }
  }
  return 1;
}

int ApplyRegistryChanges(const RecordArray& changes, InstallJournal& journal,
                         InstallObserver& observer) {
  RegistryChange change;
  for (uint32_t i = 0; i < changes.Count(); ++i) {
    changes.GetRecord(&change, i);
    if (!Apply(change, journal, observer)) return 0;
  }
  return 1;
}
