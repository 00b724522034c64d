#include "installer/install_journal.h"

#include "installer/install_io.h"
#include "installer/install_text.h"
#include "platform/file_io.h"
#include "platform/restart_replace.h"

namespace {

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

}  // namespace

InstallJournal::InstallJournal()
    : records_(sizeof(JournalRecord)), restartNeeded_(0) {}

int InstallJournal::Append(JournalAction action, const char* path,
                           const char* kept) {
  JournalRecord record;
  FillBytes(&record, 0, sizeof record);
  record.action = static_cast<int32_t>(action);
  if (!CopyText(record.path, sizeof record.path, path) ||
      !CopyText(record.kept, sizeof record.kept, kept)) {
    return 0;
  }
  return records_.AppendRecord(&record);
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
  if (ParentOf(path, parent, sizeof parent) &&
      !MakeFolders(parent, observer)) {
    return 0;
  }
  if (!InstallMakeDirectory(path)) {
    LogPath(observer, "cannot make the folder %s", path);
    return 0;
  }
  if (!Append(JournalAction::kMadeFolder, path, "")) {
    RemoveOneDirectory(path);
    LogPath(observer, "out of memory after making the folder %s", path);
    return 0;
  }
  LogPath(observer, "made folder %s", path);
  return 1;
}

int InstallJournal::PlaceFile(const char* temporary, const char* target,
                              InstallObserver& observer) {
  PathFacts facts;
  if (!ReadPathFacts(target, &facts)) {
    LogPath(observer, "cannot tell what is at %s", target);
    return 0;
  }
  if (facts.kind == PathKind::kMissing) {
    if (!InstallMoveIntoPlace(temporary, target)) {
      LogPath(observer, "cannot put %s in place", target);
      return 0;
    }
    if (!Append(JournalAction::kPlacedFile, target, "")) {
      DeleteOneFile(target);
      LogPath(observer, "out of memory after placing %s", target);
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
  FileHandle placeholder = InstallCreateFileBeside(target, kept, sizeof kept);
  if (placeholder == kNoFile) {
    LogPath(observer, "cannot make room to keep the old %s", target);
    return 0;
  }
  CloseFile(placeholder);
  if (!InstallMoveIntoPlace(target, kept)) {
    DeleteOneFile(kept);
    if (IsFileInUse(target)) {
      if (!Append(JournalAction::kPendingFile, target, temporary)) {
        LogPath(observer, "out of memory while replacing %s", target);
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
  if (!Append(JournalAction::kReplacedFile, target, kept)) {
    MoveFileIntoPlace(kept, target);
    LogPath(observer, "out of memory while replacing %s", target);
    return 0;
  }
  if (!InstallMoveIntoPlace(temporary, target)) {
    LogPath(observer, "cannot put %s in place", target);
    return 0;  // the record brings the old file back on rollback
  }
  return 1;
}

int InstallJournal::Rollback(InstallObserver& observer) {
  int whole = 1;
  JournalRecord record;
  for (uint32_t i = records_.Count(); i-- > 0;) {
    records_.GetRecord(&record, i);
    switch (static_cast<JournalAction>(record.action)) {
      case JournalAction::kMadeFolder:
        if (!RemoveOneDirectory(record.path)) {
          LogPath(observer, "rollback: cannot remove the folder %s",
                  record.path);
          whole = 0;
        }
        break;
      case JournalAction::kPlacedFile:
        if (!DeleteOneFile(record.path)) {
          LogPath(observer, "rollback: cannot delete %s", record.path);
          whole = 0;
        }
        break;
      case JournalAction::kReplacedFile:
        // The new file may not have arrived; the old one goes back either way.
        if (!MoveFileIntoPlace(record.kept, record.path)) {
          LogPath(observer, "rollback: cannot restore %s", record.path);
          whole = 0;
        }
        break;
      case JournalAction::kPendingFile:
        // Should it have been scheduled already, the move at the next start
        // finds nothing to move.
        if (!DeleteOneFile(record.kept)) {
          LogPath(observer, "rollback: cannot delete %s", record.kept);
          whole = 0;
        }
        break;
    }
  }
  records_.Clear();
  restartNeeded_ = 0;
  return whole;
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

void InstallJournal::Commit(InstallObserver& observer) {
  JournalRecord record;
  for (uint32_t i = 0; i < records_.Count(); ++i) {
    records_.GetRecord(&record, i);
    if (static_cast<JournalAction>(record.action) ==
            JournalAction::kReplacedFile &&
        !DeleteOneFile(record.kept)) {
      LogPath(observer, "cannot delete the old copy %s", record.kept);
    }
  }
  records_.Clear();
}
