/*
 * Carries out the [IniFiles] entries in two passes. PrepareIniChanges expands and checks the whole
 * list, so that a bad line is found before ApplyIniChanges runs Apply on each change in order.
 * Apply journals the state it found before it writes, which lets ini_undo.cpp put that state back
 * when a later step fails.
 */
#include "installer/ini_change.h"

#include "installer/formatted_log_line.h"
#include "installer/ini_undo.h"
#include "installer/install_io.h"
#include "installer/install_text.h"
#include "platform/profile.h"

namespace {

int Apply(const IniChange& change, InstallJournal& journal,
          InstallObserver& observer) {
  char old[kJournalPathRoom], kept[kJournalPathRoom];
  char value[kProfileValueRoom];
  int exists = 0;
  // A rollback has to write the old text back, so a text too long to be read whole is a reason to
  // refuse the change.
  if (!ReadProfileValue(change.file, change.section, change.key, value,
                        &exists)) {
    LogFormatted(observer, "cannot keep [%s] %s of %s: its text is too long",
                 change.section, change.key, change.file);
    return 0;
  }
  // Returning before any journal record also keeps this key out of the uninstall log.
  if (exists && (change.flags & kIniKeep)) {
    LogFormatted(observer, "kept [%s] %s in %s: it is there", change.section,
                 change.key, change.file);
    return 1;
  }
  // Noted ahead of the key's own records, because a rollback deletes the file only after its keys
  // are undone.
  if (!ProfileFileExists(change.file) &&
      !journal.NoteChange(JournalAction::kIniFileMade, change.file, "",
                          observer)) {
    return 0;
  }
  // The first character tells UndoIniKey what to do: "=8" writes 8 back, "-" removes the key, and
  // "!" also removes the section if no keys are left in it.
  if (exists) {
    FormatText(old, sizeof old, "=%s", value);
  } else {
    CopyText(old, sizeof old,
             ProfileSectionHasKeys(change.file, change.section) ? "-" : "!");
  }
  uint32_t flags = change.flags | (exists ? kIniKeyExisted : 0);
  if (!IniKeyRecord(flags, change.section, change.key, kept, sizeof kept)) {
    LogFormatted(observer,
                 "setup.ini line %d: the section and key are too "
                 "long together",
                 change.line);
    return 0;
  }
  // These two records must stay adjacent, old value first: UndoIniKey looks for the old value just
  // before the key's record. Both precede the write, so a written key can be undone.
  if (!journal.NoteChange(JournalAction::kIniOldValue, change.file, old,
                          observer) ||
      !journal.NoteChange(JournalAction::kIniKey, change.file, kept,
                          observer)) {
    return 0;
  }
  if (!InstallWriteProfileValue(change.file, change.section, change.key,
                                change.value)) {
    LogFormatted(observer, "cannot write [%s] %s in %s", change.section,
                 change.key, change.file);
    return 0;
  }
  LogFormatted(observer, "wrote [%s] %s=%s in %s", change.section, change.key,
               change.value, change.file);
  // keep wins over deletesection: a line with both notes no section for the uninstaller.
  if ((change.flags & kIniDeleteSection) && !(change.flags & kIniKeep)) {
    return journal.NoteChange(JournalAction::kIniSection, change.file,
                              change.section, observer);
  }
  return 1;
}

}  // namespace

int PrepareIniChanges(const RecordArray& entries,
                      const PlaceholderFolders& folders, RecordArray& changes,
                      InstallObserver& observer) {
  IniEntry entry;
  IniChange change;
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    entries.GetRecord(&entry, i);
    change = entry;
    // The value is held to kProfileValueRoom, not to its field's size: a text that passed
    // ReadIniLine can outgrow that limit once a folder replaces its placeholder.
    if (!ExpandPlaceholders(entry.file, folders, change.file,
                            sizeof change.file) ||
        !ExpandPlaceholders(entry.section, folders, change.section,
                            sizeof change.section) ||
        !ExpandPlaceholders(entry.key, folders, change.key,
                            sizeof change.key) ||
        !ExpandPlaceholders(entry.value, folders, change.value,
                            kProfileValueRoom)) {
      LogFormatted(observer,
                   "setup.ini line %d: a field is too long once "
                   "its placeholders are filled in, or names a folder this "
                   "install has none of",
                   entry.line);
      return 0;
    }
    if (!IniFileAllowed(change.file)) {
      LogFormatted(observer,
                   "setup.ini line %d: the INI file %s is not a "
                   "full path",
                   entry.line, change.file);
      return 0;
    }
    if (!changes.AppendRecord(&change)) {
      observer.LogLine("out of memory for the INI changes");
      return 0;
    }
  }
  return 1;
}

int ApplyIniChanges(const RecordArray& changes, InstallJournal& journal,
                    InstallObserver& observer) {
  IniChange change;
  for (uint32_t i = 0; i < changes.Count(); ++i) {
    changes.GetRecord(&change, i);
    if (!Apply(change, journal, observer)) return 0;
  }
  return 1;
}
