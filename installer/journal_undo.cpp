#include "installer/journal_undo.h"

#include "installer/change_kinds.h"
#include "installer/install_text.h"
#include "installer/progman_commands.h"
#include "installer/uninstall_seal.h"
#include "platform/directories.h"
#include "platform/directory_search.h"
#include "platform/exclusive_file.h"
#include "platform/restart_replace.h"
#include "platform/system_files.h"
#include "platform/uninstall_entry.h"

const char kJournalFileMark[8] = {'d', 'l', 'j', 'o', 'u', 'r', 'n', '1'};

void LogJournalPath(InstallObserver& observer, const char* format,
                    const char* path) {
  char line[kJournalPathRoom + 96];
  FormatText(line, sizeof line, format, path);
  observer.LogLine(line);
}

PathKind JournalPathKind(const char* path) {
  PathFacts facts;
  if (!ReadPathFacts(path, &facts)) return PathKind::kOther;
  return facts.kind;
}

// Deletes a file unless it is gone already; 1 when it is gone.
int DeleteIfThere(const char* path) {
  return DeleteOneFile(path) || JournalPathKind(path) == PathKind::kMissing;
}

namespace {

int IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// A path's character for comparing: "\" and "/" alike (the twins make
// either), letters in one case.
char PathChar(char c) {
  if (c == '/') return '\\';
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int SamePath(const char* a, const char* b) {
  for (; PathChar(*a) == PathChar(*b); ++a, ++b) {
    if (!*a) return 1;
  }
  return 0;
}

// 1 when path is the kept copy of a file deleted by one of the first
// `count` records: older than the record being undone, it comes back later.
int KeptForDelete(const RecordArray& records, uint32_t count,
                  const char* path) {
  JournalRecord record;
  for (uint32_t i = 0; i < count; ++i) {
    records.GetRecord(&record, i);
    if (static_cast<JournalAction>(record.action) ==
            JournalAction::kDeletedAside &&
        SamePath(record.kept, path)) {
      return 1;
    }
  }
  return 0;
}

// Deletes what the platform made beside target under its temporary names,
// ".NAME.xxxxxxxx.tmp" (eight hex digits), and nothing else; the copy of a
// file deleted before record `count` stays for its own record.
int DeleteFilesBeside(const char* target, const RecordArray& records,
                      uint32_t count, InstallObserver& observer) {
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
    if (AppendText(path, sizeof path, f) &&
        !KeptForDelete(records, count, path) && !DeleteIfThere(path)) {
      LogJournalPath(observer, "rollback: cannot delete %s", path);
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

}  // namespace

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
            JournalPathKind(record.path) != PathKind::kMissing) {
          LogJournalPath(observer, "rollback: cannot remove the folder %s",
                         record.path);
          whole = 0;
        }
        break;
      case JournalAction::kTemporaryFile:
        if (!DeleteFilesBeside(record.path, records, i, observer)) whole = 0;
        break;
      case JournalAction::kPlacedFile:
        if (!DeleteIfThere(record.path)) {
          LogJournalPath(observer, "rollback: cannot delete %s", record.path);
          whole = 0;
        }
        break;
      case JournalAction::kReplacedFile:
        // The next record tells when the old file went aside. Without it,
        // a missing target means it went aside all the same, just before
        // the program was interrupted (nothing else moves it away): it
        // comes back. Otherwise only the empty placeholder is there to go.
        if (i + 1 < records.Count() && records.GetRecord(&next, i + 1) &&
            (static_cast<JournalAction>(next.action) ==
                 JournalAction::kMovedAside ||
             static_cast<JournalAction>(next.action) ==
                 JournalAction::kDeletedAside)) {
          break;
        }
        if (JournalPathKind(record.path) == PathKind::kMissing &&
            JournalPathKind(record.kept) == PathKind::kFile) {
          if (!MoveFileIntoPlace(record.kept, record.path)) {
            LogJournalPath(observer, "rollback: cannot restore %s",
                           record.path);
            whole = 0;
          }
          break;
        }
        if (!DeleteIfThere(record.kept)) {
          LogJournalPath(observer, "rollback: cannot delete %s", record.kept);
          whole = 0;
        }
        break;
      case JournalAction::kMovedAside:
      case JournalAction::kDeletedAside:
        // The new file may not have arrived; the old one goes back either way.
        if (!MoveFileIntoPlace(record.kept, record.path)) {
          LogJournalPath(observer, "rollback: cannot restore %s", record.path);
          whole = 0;
        }
        break;
      case JournalAction::kPendingFile:
        // Should it have been scheduled already, the move at the next start
        // finds nothing to move.
        if (!DeleteIfThere(record.kept)) {
          LogJournalPath(observer, "rollback: cannot delete %s", record.kept);
          whole = 0;
        }
        break;
      case JournalAction::kCountedShared:
        // Back to the count it had, whether or not the new one was written.
        if (!WriteSharedCount(record.path, ParseCount(record.kept))) {
          LogJournalPath(observer,
                         "rollback: cannot restore the shared count of %s",
                         record.path);
          whole = 0;
        }
        break;
      case JournalAction::kRegisteredUninstall:
        if (!record.kept[0] && !RemoveUninstallEntry(record.path)) {
          LogJournalPath(observer,
                         "rollback: cannot remove the uninstall entry %s",
                         record.path);
          whole = 0;
        }
        break;
      case JournalAction::kSealedLog:
        // The log goes back to its earlier text: so does its digest.
        if (!WriteUninstallValue(record.path, kLogDigestValue,
                                 record.kept[0] ? record.kept : nullptr) &&
            UninstallEntryExists(record.path)) {
          LogJournalPath(observer, "rollback: cannot restore the digest in %s",
                         record.path);
          whole = 0;
        }
        break;
      case JournalAction::kMadeShortcut:
        if (!DeleteIfThere(record.path)) {
          LogJournalPath(observer, "rollback: cannot delete %s", record.path);
          whole = 0;
        }
        break;
      case JournalAction::kMadeProgmanItem:
        if (!RemoveProgmanItem(record.path, record.kept)) {
          LogJournalPath(observer,
                         "rollback: cannot remove the Program Manager item %s",
                         record.kept);
          whole = 0;
        }
        break;
      case JournalAction::kMadeProgmanGroup:
        // Kept when something else went into it meanwhile.
        if (!RemoveProgmanGroupIfEmpty(record.path)) {
          LogJournalPath(observer,
                         "rollback: kept the Program Manager group %s",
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
    JournalAction action = static_cast<JournalAction>(record.action);
    if ((action == JournalAction::kMovedAside ||
         action == JournalAction::kDeletedAside) &&
        !DeleteIfThere(record.kept)) {
      LogJournalPath(observer, "cannot delete the old copy %s", record.kept);
    }
  }
}

int RecoverInterruptedInstall(const char* path, InstallObserver& observer) {
  FileHandle file = kNoFile;
  ExclusiveOpen opened = OpenExclusiveFile(path, &file);
  if (opened == ExclusiveOpen::kMissing) return 1;
  if (opened == ExclusiveOpen::kInUse) {
    LogJournalPath(observer,
                   "another install is running (its journal %s is open)", path);
    return 0;
  }
  if (opened != ExclusiveOpen::kOpened) {
    LogJournalPath(observer, "cannot read the journal %s", path);
    return 0;
  }
  LogJournalPath(observer,
                 "undoing the install that was interrupted (journal %s)", path);
  RecordArray records(sizeof(JournalRecord));
  char mark[sizeof kJournalFileMark];
  uint32_t got = 0;
  int readable =
      ReadFromFile(file, mark, sizeof mark, &got) &&
      (got == 0 || (got == sizeof mark &&
                    SamePrefixNoCase(mark, kJournalFileMark, sizeof mark)));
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
    LogJournalPath(observer, "the journal %s is damaged; it is left as it is",
                   path);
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
