/*
 * Carries out the changes of an install so that they can be undone, by recording each one before
 * it is made. Append writes a record to the journal file and then to records_; the other methods
 * call it, then act through the faultable operations of install_io. An install ends in Commit,
 * which drops the old copies, or in Rollback, which undoes the records. If neither is reached, the
 * file stays on disk. ScheduleForRestart must come before either, since both empty records_.
 */
#include "installer/install_journal.h"

#include "installer/formatted_log_line.h"
#include "installer/install_io.h"
#include "installer/install_text.h"
#include "installer/journal_undo.h"
#include "installer/path_text.h"
#include "installer/uninstall_seal.h"
#include "platform/directories.h"
#include "platform/directory_search.h"
#include "platform/exclusive_file.h"
#include "platform/restart_replace.h"
#include "platform/system_files.h"
#include "platform/uninstall_entry.h"

namespace {

// Someone protected this file: it is not ours to replace.
int IsReadOnly(const char* path) {
  FoundEntry found;
  SearchHandle search = FindFirstEntry(path, &found);
  // Nothing found counts as not read-only, so a missing file is left for the later steps to deal
  // with.
  if (search == kNoSearch) return 0;
  CloseSearch(search);
  return (found.attributes & kFoundReadOnly) != 0;
}

}  // namespace

InstallJournal::InstallJournal()
    : records_(sizeof(JournalRecord)), restartNeeded_(0), file_(kNoFile) {
  filePath_[0] = '\0';
}

// After Commit or a whole rollback the file is already gone and this does nothing. Otherwise the
// journal is closed but left on disk, so that the install can still be undone at the next start.
InstallJournal::~InstallJournal() { Abandon(); }

int InstallJournal::OpenFile(const char* path, InstallObserver& observer) {
  if (!CopyText(filePath_, sizeof filePath_, path)) return 0;
  file_ = CreateExclusiveFile(path);
  if (file_ == kNoFile ||
      !WriteToFile(file_, kJournalFileMark, sizeof kJournalFileMark)) {
    LogJournalPath(observer, "cannot write the install's journal %s", path);
    // When the file could not be created, file_ is kNoFile and EndFile deletes nothing, so a file
    // already at that path is left alone. When only the mark failed, the new file is removed.
    EndFile();
    return 0;
  }
  return 1;
}

void InstallJournal::EndFile() {
  if (file_ == kNoFile) return;
  // Closed before it is deleted, since an open handle can stand in the way of the deletion on
  // Windows.
  CloseFile(file_);
  file_ = kNoFile;
  DeleteOneFile(filePath_);
}

void InstallJournal::Abandon() {
  if (file_ != kNoFile) CloseFile(file_);
  file_ = kNoFile;
}

int InstallJournal::Append(JournalAction action, const char* path,
                           const char* kept, InstallObserver& observer) {
  JournalRecord record;
  // The record goes to disk as raw bytes, so the unused ends of its texts must not hold leftovers
  // from the stack.
  FillBytes(&record, 0, sizeof record);
  record.action = static_cast<int32_t>(action);
  // A text that does not fit stops the action before anything is recorded, since a cut path would
  // undo the wrong thing.
  if (!CopyText(record.path, sizeof record.path, path) ||
      !CopyText(record.kept, sizeof record.kept, kept)) {
    return 0;
  }
  // On disk first: an action the file does not know of must not happen.
  if (file_ != kNoFile && !InstallWrite(file_, &record, sizeof record)) {
    LogJournalPath(observer, "cannot write the install's journal %s",
                   filePath_);
    return 0;
  }
  // When this fails the file already holds the record although the caller gives the action up. A
  // record therefore shows that an action was intended, not that it took place.
  if (!records_.AppendRecord(&record)) {
    LogJournalPath(observer, "out of memory for the journal at %s", path);
    return 0;
  }
  return 1;
}

int InstallJournal::MakeFolders(const char* path, InstallObserver& observer) {
  PathKind kind = JournalPathKind(path);
  if (kind == PathKind::kDirectory) return 1;
  if (kind != PathKind::kMissing) {
    LogJournalPath(observer,
                   "cannot make the folder %s: something else is there", path);
    return 0;
  }
  // Parents are made and recorded first. For "C:\A\B\C" with only "C:\A" there, the calls go up to
  // "C:\A", which returns 1, then "C:\A\B" and "C:\A\B\C" are recorded and made in turn. A path
  // that cannot be cut further is simply tried itself.
  char parent[kJournalPathRoom];
  if (CopyText(parent, sizeof parent, path) && CutToParent(parent) &&
      !MakeFolders(parent, observer)) {
    return 0;
  }
  if (!Append(JournalAction::kMadeFolder, path, "", observer)) return 0;
  if (!InstallMakeDirectory(path)) {
    LogJournalPath(observer, "cannot make the folder %s", path);
    return 0;
  }
  LogJournalPath(observer, "made folder %s", path);
  return 1;
}

int InstallJournal::NoteFilesBeside(const char* target,
                                    InstallObserver& observer) {
  // The record names the target and not the temporary file, whose name is not known until the file
  // has been created. Noting it afterwards would leave a moment in which a stray file is on disk
  // without a record.
  return Append(JournalAction::kTemporaryFile, target, "", observer);
}

// Claims a fresh name beside target by creating an empty file there, which the caller then
// replaces by moving the old file onto it. On 1 the name is on record and the placeholder exists,
// so a caller whose move fails must delete it. noRoom is a format with one %s for target. kept is
// a reference to an array so that sizeof gives its full room.
int InstallJournal::ReserveKeptName(const char* target, const char* noRoom,
                                    char (&kept)[kJournalPathRoom],
                                    InstallObserver& observer) {
  if (!NoteFilesBeside(target, observer)) return 0;
  FileHandle placeholder = InstallCreateFileBeside(target, kept, sizeof kept);
  if (placeholder == kNoFile) {
    LogJournalPath(observer, noRoom, target);
    return 0;
  }
  // Closed at once, because the old file is to be moved onto this name.
  CloseFile(placeholder);
  if (!Append(JournalAction::kReplacedFile, target, kept, observer)) {
    InstallTidyDelete(kept);
    return 0;
  }
  return 1;
}

// Called after the move, to record that it has happened. The record made by ReserveKeptName comes
// before the move and cannot tell whether it was done.
int InstallJournal::NoteAside(JournalAction action, const char* target,
                              const char* kept, InstallObserver& observer) {
  if (Append(action, target, kept, observer)) return 1;
  // Not known on disk: put it back at once.
  InstallTidyMove(kept, target);
  return 0;
}

// On 1 the temporary file has been moved to target or belongs to a kPendingFile record. On 0 it
// may still be there and is the caller's to delete.
int InstallJournal::PlaceFile(const char* temporary, const char* target,
                              InstallObserver& observer) {
  PathFacts facts;
  // Facts that cannot be read are a failure, not a missing file: taking them as missing would skip
  // keeping the old copy.
  if (!ReadPathFacts(target, &facts)) {
    LogJournalPath(observer, "cannot tell what is at %s", target);
    return 0;
  }
  if (facts.kind == PathKind::kMissing) {
    // With no old file there is nothing to keep, so one record and one move are enough.
    if (!Append(JournalAction::kPlacedFile, target, "", observer)) return 0;
    if (!InstallMoveIntoPlace(temporary, target)) {
      LogJournalPath(observer, "cannot put %s in place", target);
      return 0;
    }
    return 1;
  }
  if (facts.kind != PathKind::kFile) {
    LogJournalPath(observer, "cannot replace %s: it is not a file", target);
    return 0;
  }
  if (IsReadOnly(target)) {
    LogJournalPath(observer, "cannot replace %s: it is read-only", target);
    return 0;
  }
  // The old file goes aside under a fresh name beside it, whole: moving it
  // back restores it byte for byte.
  char kept[kJournalPathRoom];
  if (!ReserveKeptName(target, "cannot make room to keep the old %s", kept,
                       observer)) {
    return 0;
  }
  if (!InstallMoveIntoPlace(target, kept)) {
    // The old file is still at target, so the empty placeholder is of no more use.
    InstallTidyDelete(kept);
    if (IsFileInUse(target)) {
      // Here the kept text names the new file waiting to go in, whereas in a kReplacedFile record
      // it names the old copy. The temporary file must stay on disk until the restart, hence the
      // result 1, which keeps PlaceNewFile from deleting it.
      if (!Append(JournalAction::kPendingFile, target, temporary, observer)) {
        return 0;
      }
      restartNeeded_ = 1;
      LogJournalPath(observer,
                     "%s is in use: it is replaced when Windows next starts",
                     target);
      return 1;
    }
    LogJournalPath(observer, "cannot replace %s", target);
    return 0;
  }
  if (!NoteAside(JournalAction::kMovedAside, target, kept, observer)) {
    return 0;
  }
  if (!InstallMoveIntoPlace(temporary, target)) {
    LogJournalPath(observer, "cannot put %s in place", target);
    return 0;  // the records bring the old file back on rollback
  }
  return 1;
}

int InstallJournal::PlaceNewFile(const char* target, FillNewFile fill,
                                 void* context, InstallObserver& observer) {
  char temporary[kJournalPathRoom];
  if (!NoteFilesBeside(target, observer)) return 0;
  FileHandle file =
      InstallCreateFileBeside(target, temporary, sizeof temporary);
  if (file == kNoFile) {
    LogFormatted(observer, "cannot create a file in the folder of %s", target);
    return 0;
  }
  // The handle is not closed here, so fill has to close it before it returns 1; PlaceFile then
  // moves the file by name. When fill fails, PlaceFile is not called and target is untouched.
  if (!fill(context, file, temporary) ||
      !PlaceFile(temporary, target, observer)) {
    InstallTidyDelete(temporary);
    return 0;
  }
  return 1;
}

int InstallJournal::DeleteAside(const char* target, InstallObserver& observer) {
  if (IsReadOnly(target)) {
    LogJournalPath(observer, "cannot delete %s: it is read-only", target);
    return 0;
  }
  // Kept as a replaced file's old copy is: rollback moves it back, the
  // commit deletes it; the uninstall log has no line for it.
  char kept[kJournalPathRoom];
  if (!ReserveKeptName(target, "cannot make room to keep %s", kept, observer)) {
    return 0;
  }
  // Unlike PlaceFile, this does not wait for a restart when the file is in use: the failed move
  // fails the call. A target that is missing fails here too.
  if (!InstallMoveIntoPlace(target, kept)) {
    InstallTidyDelete(kept);
    LogJournalPath(observer, "cannot delete %s", target);
    return 0;
  }
  if (!NoteAside(JournalAction::kDeletedAside, target, kept, observer)) {
    return 0;
  }
  LogJournalPath(observer, "deleted %s", target);
  return 1;
}

int InstallJournal::CountShared(const char* path, InstallObserver& observer) {
  uint32_t count = 0;
  if (!ReadSharedCount(path, &count)) {
    LogJournalPath(observer, "cannot read the shared count of %s", path);
    return 0;
  }
  char before[16];
  FormatText(before, sizeof before, "%u", count);
  // The record keeps the old count itself and not the step: a count of 2 is kept as "2" and 3 is
  // written.
  if (!Append(JournalAction::kCountedShared, path, before, observer)) return 0;
  if (!InstallWriteSharedCount(path, count + 1)) {
    LogJournalPath(observer, "cannot write the shared count of %s", path);
    return 0;
  }
  char line[kJournalPathRoom + 48];
  FormatText(line, sizeof line, "shared count of %s: %u", path, count + 1);
  observer.LogLine(line);
  return 1;
}

int InstallJournal::RegisterUninstall(const char* key, const char* displayName,
                                      const char* uninstallString,
                                      InstallObserver& observer) {
  // Has to be asked before the entry is written, since afterwards it would exist in either case.
  const char* existed = UninstallEntryExists(key) ? "1" : "";
  if (!Append(JournalAction::kRegisteredUninstall, key, existed, observer)) {
    return 0;
  }
  if (!InstallWriteUninstallEntry(key, displayName, uninstallString)) {
    LogJournalPath(observer, "cannot write the uninstall entry %s", key);
    return 0;
  }
  LogJournalPath(observer, "registered the uninstall entry %s", key);
  return 1;
}

int InstallJournal::SealUninstallLog(const char* key, const char* digest,
                                     InstallObserver& observer) {
  char earlier[kJournalPathRoom];
  // A digest that cannot be read is recorded as an empty text. The earlier value must be read
  // before the new one overwrites it.
  if (!ReadUninstallValue(key, kLogDigestValue, earlier, sizeof earlier)) {
    earlier[0] = '\0';
  }
  if (!Append(JournalAction::kSealedLog, key, earlier, observer)) return 0;
  if (!InstallWriteUninstallValue(key, kLogDigestValue, digest)) {
    LogJournalPath(observer, "cannot keep the uninstall log's digest in %s",
                   key);
    return 0;
  }
  return 1;
}

int InstallJournal::NoteShortcut(const char* path, InstallObserver& observer) {
  // Only records the shortcut; making it is left to the caller, who must wait for a result of 1.
  return Append(JournalAction::kMadeShortcut, path, "", observer);
}

int InstallJournal::NoteProgmanGroup(const char* group,
                                     InstallObserver& observer) {
  return Append(JournalAction::kMadeProgmanGroup, group, "", observer);
}

int InstallJournal::NoteProgmanItem(const char* group, const char* title,
                                    InstallObserver& observer) {
  // The record's path holds the group here and its kept text the item's title, so neither is a
  // file path.
  return Append(JournalAction::kMadeProgmanItem, group, title, observer);
}

int InstallJournal::ScheduleForRestart(InstallObserver& observer) {
  JournalRecord record;
  for (uint32_t i = 0; i < records_.Count(); ++i) {
    records_.GetRecord(&record, i);
    if (static_cast<JournalAction>(record.action) !=
        JournalAction::kPendingFile) {
      continue;
    }
    // Goes to the platform directly, so it is neither counted nor faulted. The kept file is the
    // new one and the path is the file that was in use.
    if (!ReplaceAtRestart(record.kept, record.path)) {
      LogJournalPath(observer,
                     "cannot have %s replaced when Windows next starts",
                     record.path);
      return 0;
    }
  }
  return 1;
}

int InstallJournal::Rollback(InstallObserver& observer) {
  int whole = UndoRecords(records_, observer);
  // Cleared even when the undoing was not whole: what is left to undo is then known only from the
  // file.
  records_.Clear();
  restartNeeded_ = 0;
  // A journal that could not be undone whole stays for the next start.
  if (whole) {
    EndFile();
  } else {
    Abandon();
  }
  return whole;
}

void InstallJournal::Commit(InstallObserver& observer) {
  // Marked first: an install interrupted from here on is finished, not undone.
  if (file_ != kNoFile) {
    JournalRecord mark;
    FillBytes(&mark, 0, sizeof mark);
    mark.action = static_cast<int32_t>(JournalAction::kCommitted);
    // Written directly and not through InstallWrite, so a test's fault does not reach it.
    WriteToFile(file_, &mark, sizeof mark);
  }
  // The journal file is deleted only after the old copies, because it is the list of them on disk:
  // if the program stops in between, the marked journal still names what is left to delete.
  DeleteOldCopies(records_, observer);
  records_.Clear();
  EndFile();
}
