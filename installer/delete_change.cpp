/*
 * Carries out delete lines in two stages: PrepareDeletes turns parsed entries into full, checked
 * paths, and ApplyDeletes lists the files behind each path and hands them to the journal.
 * NoteUninstallDeletes deletes nothing and only journals its paths. PrepareDeletes must succeed
 * before its changes are used, since the other two do not repeat its check of the folders.
 */
#include "installer/delete_change.h"

#include "installer/formatted_log_line.h"
#include "installer/install_text.h"
#include "installer/journal_undo.h"
#include "installer/path_text.h"
#include "platform/path_room.h"

namespace {

// 1 when path lies below one of the folders a delete may reach.
int Allowed(const char* path, const PlaceholderFolders& folders) {
  return IsInsideFolder(path, folders.app) ||
         IsInsideFolder(path, folders.sys) ||
         IsInsideFolder(path, folders.win) ||
         IsInsideFolder(path, folders.group) ||
         IsInsideFolder(path, folders.tmp);
}

}  // namespace

int PrepareDeletes(const RecordArray& entries,
                   const PlaceholderFolders& folders, RecordArray& changes,
                   InstallObserver& observer) {
  DeleteEntry entry;
  DeleteChange change;
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    entries.GetRecord(&entry, i);
    // Brings the line number along for later messages; the path is then overwritten by its
    // expanded form.
    change = entry;
    if (!ExpandPlaceholders(entry.path, folders, change.path,
                            sizeof change.path)) {
      LogFormatted(observer,
                   "setup.ini line %d: the path is too long once its "
                   "placeholders are filled in, or names a folder this "
                   "install has none of",
                   entry.line);
      // The changes made so far stay in the array, so after a 0 it holds only part of the lines.
      return 0;
    }
    // Checked on the expanded path, as only that shows where the placeholders lead.
    if (!Allowed(change.path, folders)) {
      LogFormatted(observer,
                   "setup.ini line %d: %s lies outside the target, system "
                   "and Windows folders, the group and {tmp}: it is not "
                   "deleted",
                   entry.line, change.path);
      return 0;
    }
    if (!changes.AppendRecord(&change)) {
      observer.LogLine("out of memory for the files to delete");
      return 0;
    }
  }
  return 1;
}

int ApplyDeletes(const RecordArray& changes, InstallJournal& journal,
                 InstallObserver& observer) {
  DeleteChange change;
  char file[kPathRoom];
  for (uint32_t i = 0; i < changes.Count(); ++i) {
    changes.GetRecord(&change, i);
    // A pattern names no single path, so only plain paths are looked up. A missing file passes
    // here and then gives an empty list.
    if (!IsDeletePattern(change.path) &&
        JournalPathKind(change.path) == PathKind::kDirectory) {
      LogFormatted(observer, "setup.ini line %d: %s is a folder, not a file",
                   change.line, change.path);
      return 0;
    }
    RecordArray files(kPathRoom);
    if (!ListDeleteFiles(change.path, files)) {
      LogFormatted(observer, "cannot list the files of %s", change.path);
      return 0;
    }
    for (uint32_t f = 0; f < files.Count(); ++f) {
      files.GetRecord(file, f);
      // Stops at once; files put aside earlier stay so until the journal is rolled back.
      if (!journal.DeleteAside(file, observer)) return 0;
    }
  }
  return 1;
}

int NoteUninstallDeletes(const RecordArray& changes, InstallJournal& journal,
                         InstallObserver& observer) {
  DeleteChange change;
  for (uint32_t i = 0; i < changes.Count(); ++i) {
    changes.GetRecord(&change, i);
    // The path goes in as it stands, a pattern included: no files are listed at install.
    if (!journal.NoteChange(JournalAction::kUninstallDelete, change.path, "",
                            observer)) {
      return 0;
    }
  }
  return 1;
}
