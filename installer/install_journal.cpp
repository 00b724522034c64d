#include "installer/install_journal.h"

#include "installer/change_kinds.h"
#include "installer/install_io.h"
#include "installer/install_text.h"
#include "installer/progman_commands.h"
#include "platform/exclusive_file.h"
#include "platform/restart_replace.h"
#include "platform/system_files.h"
#include "platform/uninstall_entry.h"

namespace {

// The journal file: this mark, then whole JournalRecords.
const char kFileMark[8] = {'d', 'l', 'j', 'o', 'u', 'r', 'n', '1'};

void LogPath(InstallObserver& observer, const char* format, const char* path) {
  char line[kJournalPathRoom + 96];
  FormatText(line, sizeof line, format, path);
  observer.LogLine(line);
}

// The parent of a path, or 0 when it has none ("C:", "C:\", "\", "").
int ParentOf(const char* path, char* parent, uint32_t room) {
  if (!CopyText(parent, room, path)) return 0;
  uint32_t n = TextLength(parent);
  while (n > 0 && parent[n - 1] != '\\' && parent[n - 1] != '/') --n;
  if (n == 0) return 0;
  // "C:\X" -> "C:\", "\X" -> "\": a root keeps its separator.
  if (n == 1 || (n == 3 && parent[1] == ':')) {
    if (parent[n] == '\0') return 0;
    parent[n] = '\0';
    return 1;
  }
  parent[n - 1] = '\0';
  return 1;
}

PathKind KindOf(const char* path) {
  PathFacts facts;
  if (!ReadPathFacts(path, &facts)) return PathKind::kOther;
  return facts.kind;
}

// Someone protected this file: it is not ours to replace.
int IsReadOnly(const char* path) {
  FoundEntry found;
  SearchHandle search = FindFirstEntry(path, &found);
  if (search == kNoSearch) return 0;
  CloseSearch(search);
  return (found.attributes & kFoundReadOnly) != 0;
}

// Deletes a file unless it is gone already; 1 when it is gone.
int DeleteIfThere(const char* path) {
  return DeleteOneFile(path) || KindOf(path) == PathKind::kMissing;
}

int IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// Deletes what the platform made beside target under its temporary names,
// ".NAME.xxxxxxxx.tmp" (eight hex digits), and nothing else.
int DeleteFilesBeside(const char* target, InstallObserver& observer) {
  uint32_t n = TextLength(target);
  uint32_t folder = n;
  while (folder > 0 && target[folder - 1] != '\\' && target[folder - 1] != '/')
    --folder;
  const char* name = target + folder;
  uint32_t nameLength = n - folder;
  char pattern[kJournalPathRoom + 16];
  char path[kJournalPathRoom + 16];
  if (!CopyText(pattern, sizeof pattern, target)) return 0;
  pattern[folder] = '\0';
  if (!AppendText(pattern, sizeof pattern, ".") ||
      !AppendText(pattern, sizeof pattern, name) ||
      !AppendText(pattern, sizeof pattern, ".*.tmp")) {
    return 0;
  }
  int whole = 1;
  FoundEntry found;
  SearchHandle search = FindFirstEntry(pattern, &found);
  for (int more = search != kNoSearch; more;
       more = FindNextEntry(search, &found) == 0) {
    const char* f = found.name;
    int ours = TextLength(f) == nameLength + 14 && f[0] == '.' &&
               SamePrefixNoCase(f + 1, name, nameLength) &&
               f[nameLength + 1] == '.' &&
               SameTextNoCase(f + nameLength + 10, ".tmp");
    for (uint32_t i = 0; ours && i < 8; ++i) {
      ours = IsHexDigit(f[nameLength + 2 + i]);
    }
    if (!ours || !CopyText(path, sizeof path, target)) continue;
    path[folder] = '\0';
    if (AppendText(path, sizeof path, f) && !DeleteIfThere(path)) {
      LogPath(observer, "rollback: cannot delete %s", path);
      whole = 0;
    }
  }
  if (search != kNoSearch) CloseSearch(search);
  return whole;
}

uint32_t ParseCount(const char* text) {
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + static_cast<uint32_t>(*text - '0');
  }
  return value;
}

// The undo of the records, newest first; shared by a rollback in the
// running install and by the recovery of an interrupted one. A record whose
// action never happened finds nothing to undo.
int UndoRecords(const RecordArray& records, InstallObserver& observer) {
  int whole = 1;
  JournalRecord record, next;
  for (uint32_t i = records.Count(); i-- > 0;) {
    records.GetRecord(&record, i);
    switch (static_cast<JournalAction>(record.action)) {
      case JournalAction::kMadeFolder:
        if (!RemoveOneDirectory(record.path) &&
            KindOf(record.path) != PathKind::kMissing) {
          LogPath(observer, "rollback: cannot remove the folder %s",
                  record.path);
          whole = 0;
        }
        break;
      case JournalAction::kTemporaryFile:
        if (!DeleteFilesBeside(record.path, observer)) whole = 0;
        break;
      case JournalAction::kPlacedFile:
        if (!DeleteIfThere(record.path)) {
          LogPath(observer, "rollback: cannot delete %s", record.path);
          whole = 0;
        }
        break;
      case JournalAction::kReplacedFile:
        // The next record tells when the old file went aside. Without it,
        // a missing target means it went aside all the same, just before
        // the program was interrupted (nothing else moves it away): it
        // comes back. Otherwise only the empty placeholder is there to go.
        if (i + 1 < records.Count() && records.GetRecord(&next, i + 1) &&
            static_cast<JournalAction>(next.action) ==
                JournalAction::kMovedAside) {
          break;
        }
        if (KindOf(record.path) == PathKind::kMissing &&
            KindOf(record.kept) == PathKind::kFile) {
          if (!MoveFileIntoPlace(record.kept, record.path)) {
            LogPath(observer, "rollback: cannot restore %s", record.path);
            whole = 0;
          }
          break;
        }
        if (!DeleteIfThere(record.kept)) {
          LogPath(observer, "rollback: cannot delete %s", record.kept);
          whole = 0;
        }
        break;
      case JournalAction::kMovedAside:
        // The new file may not have arrived; the old one goes back either way.
        if (!MoveFileIntoPlace(record.kept, record.path)) {
          LogPath(observer, "rollback: cannot restore %s", record.path);
          whole = 0;
        }
        break;
      case JournalAction::kPendingFile:
        // Should it have been scheduled already, the move at the next start
        // finds nothing to move.
        if (!DeleteIfThere(record.kept)) {
          LogPath(observer, "rollback: cannot delete %s", record.kept);
          whole = 0;
        }
        break;
      case JournalAction::kCountedShared:
        // Back to the count it had, whether or not the new one was written.
        if (!WriteSharedCount(record.path, ParseCount(record.kept))) {
          LogPath(observer, "rollback: cannot restore the shared count of %s",
                  record.path);
          whole = 0;
        }
        break;
      case JournalAction::kRegisteredUninstall:
        if (!record.kept[0] && !RemoveUninstallEntry(record.path)) {
          LogPath(observer, "rollback: cannot remove the uninstall entry %s",
                  record.path);
          whole = 0;
        }
        break;
      case JournalAction::kMadeShortcut:
        if (!DeleteIfThere(record.path)) {
          LogPath(observer, "rollback: cannot delete %s", record.path);
          whole = 0;
        }
        break;
      case JournalAction::kMadeProgmanItem:
        if (!RemoveProgmanItem(record.path, record.kept)) {
          LogPath(observer, "rollback: cannot remove the Program Manager item %s",
                  record.kept);
          whole = 0;
        }
        break;
      case JournalAction::kMadeProgmanGroup:
        // Kept when something else went into it meanwhile.
        if (!RemoveProgmanGroupIfEmpty(record.path)) {
          LogPath(observer, "rollback: kept the Program Manager group %s",
                  record.path);
        }
        break;
      case JournalAction::kCommitted:
        break;
      default: {
        const ChangeKind* kind = ChangeKindOfAction(record.action);
        if (kind && !kind->undo(records, i, observer)) whole = 0;
        break;
      }
    }
  }
  return whole;
}

// After the commit: the old copies go.
void DeleteOldCopies(const RecordArray& records, InstallObserver& observer) {
  JournalRecord record;
  for (uint32_t i = 0; i < records.Count(); ++i) {
    records.GetRecord(&record, i);
    if (static_cast<JournalAction>(record.action) ==
            JournalAction::kMovedAside &&
        !DeleteIfThere(record.kept)) {
      LogPath(observer, "cannot delete the old copy %s", record.kept);
    }
  }
}

}  // namespace

InstallJournal::InstallJournal()
    : records_(sizeof(JournalRecord)), restartNeeded_(0), file_(kNoFile) {
  filePath_[0] = '\0';
}

InstallJournal::~InstallJournal() { Abandon(); }

int InstallJournal::OpenFile(const char* path, InstallObserver& observer) {
  if (!CopyText(filePath_, sizeof filePath_, path)) return 0;
  file_ = CreateExclusiveFile(path);
  if (file_ == kNoFile || !WriteToFile(file_, kFileMark, sizeof kFileMark)) {
    LogPath(observer, "cannot write the install's journal %s", path);
    EndFile();
    return 0;
  }
  return 1;
}

void InstallJournal::EndFile() {
  if (file_ == kNoFile) return;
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
  FillBytes(&record, 0, sizeof record);
  record.action = static_cast<int32_t>(action);
  if (!CopyText(record.path, sizeof record.path, path) ||
      !CopyText(record.kept, sizeof record.kept, kept)) {
    return 0;
  }
  // On disk first: an action the file does not know of must not happen.
  if (file_ != kNoFile && !InstallWrite(file_, &record, sizeof record)) {
    LogPath(observer, "cannot write the install's journal %s", filePath_);
    return 0;
  }
  if (!records_.AppendRecord(&record)) {
    LogPath(observer, "out of memory for the journal at %s", path);
    return 0;
  }
  return 1;
}

int InstallJournal::MakeFolders(const char* path, InstallObserver& observer) {
  PathKind kind = KindOf(path);
  if (kind == PathKind::kDirectory) return 1;
  if (kind != PathKind::kMissing) {
    LogPath(observer, "cannot make the folder %s: something else is there",
            path);
    return 0;
  }
  char parent[kJournalPathRoom];
  if (ParentOf(path, parent, sizeof parent) && !MakeFolders(parent, observer)) {
    return 0;
  }
  if (!Append(JournalAction::kMadeFolder, path, "", observer)) return 0;
  if (!InstallMakeDirectory(path)) {
    LogPath(observer, "cannot make the folder %s", path);
    return 0;
  }
  LogPath(observer, "made folder %s", path);
  return 1;
}

int InstallJournal::NoteFilesBeside(const char* target,
                                    InstallObserver& observer) {
  return Append(JournalAction::kTemporaryFile, target, "", observer);
}

int InstallJournal::PlaceFile(const char* temporary, const char* target,
                              InstallObserver& observer) {
  PathFacts facts;
  if (!ReadPathFacts(target, &facts)) {
    LogPath(observer, "cannot tell what is at %s", target);
    return 0;
  }
  if (facts.kind == PathKind::kMissing) {
    if (!Append(JournalAction::kPlacedFile, target, "", observer)) return 0;
    if (!InstallMoveIntoPlace(temporary, target)) {
      LogPath(observer, "cannot put %s in place", target);
      return 0;
    }
    return 1;
  }
  if (facts.kind != PathKind::kFile) {
    LogPath(observer, "cannot replace %s: it is not a file", target);
    return 0;
  }
  if (IsReadOnly(target)) {
    LogPath(observer, "cannot replace %s: it is read-only", target);
    return 0;
  }
  // The old file goes aside under a fresh name beside it, whole: moving it
  // back restores it byte for byte.
  char kept[kJournalPathRoom];
  if (!NoteFilesBeside(target, observer)) return 0;
  FileHandle placeholder = InstallCreateFileBeside(target, kept, sizeof kept);
  if (placeholder == kNoFile) {
    LogPath(observer, "cannot make room to keep the old %s", target);
    return 0;
  }
  CloseFile(placeholder);
  if (!Append(JournalAction::kReplacedFile, target, kept, observer)) {
    InstallTidyDelete(kept);
    return 0;
  }
  if (!InstallMoveIntoPlace(target, kept)) {
    InstallTidyDelete(kept);
    if (IsFileInUse(target)) {
      if (!Append(JournalAction::kPendingFile, target, temporary, observer)) {
        return 0;
      }
      restartNeeded_ = 1;
      LogPath(observer, "%s is in use: it is replaced when Windows next starts",
              target);
      return 1;
    }
    LogPath(observer, "cannot replace %s", target);
    return 0;
  }
  if (!Append(JournalAction::kMovedAside, target, kept, observer)) {
    // Not known on disk: put it back at once.
    InstallTidyMove(kept, target);
    return 0;
  }
  if (!InstallMoveIntoPlace(temporary, target)) {
    LogPath(observer, "cannot put %s in place", target);
    return 0;  // the records bring the old file back on rollback
  }
  return 1;
}

int InstallJournal::CountShared(const char* path, InstallObserver& observer) {
  uint32_t count = 0;
  if (!ReadSharedCount(path, &count)) {
    LogPath(observer, "cannot read the shared count of %s", path);
    return 0;
  }
  char before[16];
  FormatText(before, sizeof before, "%u", count);
  if (!Append(JournalAction::kCountedShared, path, before, observer)) return 0;
  if (!InstallWriteSharedCount(path, count + 1)) {
    LogPath(observer, "cannot write the shared count of %s", path);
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
  const char* existed = UninstallEntryExists(key) ? "1" : "";
  if (!Append(JournalAction::kRegisteredUninstall, key, existed, observer)) {
    return 0;
  }
  if (!InstallWriteUninstallEntry(key, displayName, uninstallString)) {
    LogPath(observer, "cannot write the uninstall entry %s", key);
    return 0;
  }
  LogPath(observer, "registered the uninstall entry %s", key);
  return 1;
}

int InstallJournal::NoteShortcut(const char* path, InstallObserver& observer) {
  return Append(JournalAction::kMadeShortcut, path, "", observer);
}

int InstallJournal::NoteProgmanGroup(const char* group,
                                     InstallObserver& observer) {
  return Append(JournalAction::kMadeProgmanGroup, group, "", observer);
}

int InstallJournal::NoteProgmanItem(const char* group, const char* title,
                                    InstallObserver& observer) {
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
    if (!ReplaceAtRestart(record.kept, record.path)) {
      LogPath(observer, "cannot have %s replaced when Windows next starts",
              record.path);
      return 0;
    }
  }
  return 1;
}

int InstallJournal::Rollback(InstallObserver& observer) {
  int whole = UndoRecords(records_, observer);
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
    WriteToFile(file_, &mark, sizeof mark);
  }
  DeleteOldCopies(records_, observer);
  records_.Clear();
  EndFile();
}

int RecoverInterruptedInstall(const char* path, InstallObserver& observer) {
  FileHandle file = kNoFile;
  ExclusiveOpen opened = OpenExclusiveFile(path, &file);
  if (opened == ExclusiveOpen::kMissing) return 1;
  if (opened == ExclusiveOpen::kInUse) {
    LogPath(observer, "another install is running (its journal %s is open)",
            path);
    return 0;
  }
  if (opened != ExclusiveOpen::kOpened) {
    LogPath(observer, "cannot read the journal %s", path);
    return 0;
  }
  LogPath(observer, "undoing the install that was interrupted (journal %s)",
          path);
  RecordArray records(sizeof(JournalRecord));
  char mark[sizeof kFileMark];
  uint32_t got = 0;
  int readable = ReadFromFile(file, mark, sizeof mark, &got) &&
                 (got == 0 || (got == sizeof mark &&
                               SamePrefixNoCase(mark, kFileMark, sizeof mark)));
  int committed = 0;
  JournalRecord record;
  while (readable && got != 0) {
    // A record cut short by the interruption was never acted on.
    if (!ReadFromFile(file, &record, sizeof record, &got) ||
        got != sizeof record) {
      break;
    }
    if (static_cast<JournalAction>(record.action) ==
        JournalAction::kCommitted) {
      committed = 1;
    }
    readable = records.AppendRecord(&record);
  }
  CloseFile(file);
  if (!readable) {
    LogPath(observer, "the journal %s is damaged; it is left as it is", path);
    return 0;
  }
  int whole = 1;
  if (committed) {
    DeleteOldCopies(records, observer);
  } else {
    whole = UndoRecords(records, observer);
  }
  if (whole) {
    DeleteOneFile(path);
    observer.LogLine(committed ? "the interrupted install was complete"
                               : "the interrupted install was undone");
  }
  return whole;
}
