#include "installer/uninstall_record.h"

#include "installer/change_kinds.h"
#include "installer/formatted_log_line.h"
#include "installer/install_io.h"
#include "installer/install_text.h"
#include "installer/progman_item.h"
#include "installer/uninstall_log.h"
#include "installer/uninstall_seal.h"
#include "platform/file_copy.h"
#include "platform/file_io.h"
#include "platform/progman_dde.h"
#include "platform/shortcuts.h"

namespace {

// Appends the whole file at from to out. 1 when done.
int AppendFileTo(FileHandle out, const char* from, InstallObserver& observer) {
  FileHandle in = OpenFileForReading(from);
  if (in == kNoFile) {
    LogFormatted(observer, "cannot read %s", from);
    return 0;
  }
  static uint8_t buffer[32768];
  uint32_t got = 0;
  int ok = 1;
  for (;;) {
    if (!ReadFromFile(in, buffer, sizeof buffer, &got)) {
      LogFormatted(observer, "cannot read %s", from);
      ok = 0;
    }
    if (!ok || got == 0) break;
    if (!InstallWrite(out, buffer, got)) {
      ok = 0;
      break;
    }
  }
  CloseFile(in);
  return ok;
}

// A shell without shortcut files: Program Manager's group and item. No
// answer costs the shortcut alone (said in the log).
int MakeProgmanShortcut(const UninstallSetup& setup, const char* target,
                        InstallJournal& journal, InstallObserver& observer) {
  char program[kPathRoom];
  if (!CopyText(program, sizeof program, target) ||
      !AppendPathPart(program, sizeof program, setup.startProgram)) {
    LogFormatted(observer, "the shortcut's path is too long: %s", setup.group);
    return 0;
  }
  return MakeProgmanItem(setup.group,
                         setup.title[0] ? setup.title : setup.group, program,
                         journal, observer);
}

// The earlier shortcut at link, copied into the new file that replaces it.
struct ShortcutCopy {
  const char* link;
  InstallObserver* observer;
};

int FillShortcutCopy(void* context, FileHandle file, const char* path) {
  ShortcutCopy* copy = static_cast<ShortcutCopy*>(context);
  if (!InstallClose(file) || !CopyOneFile(copy->link, path)) {
    LogFormatted(*copy->observer, "cannot copy %s", copy->link);
    return 0;
  }
  return 1;
}

// The Start-menu shortcut: saved in its place, for the shell (and Wine's
// menu builder) learns of a shortcut as it is saved and reads it there. An
// earlier install's shortcut is first replaced by a copy of itself through
// the journal, which keeps the original to bring back on a roll-back. A
// shell without shortcuts, or one that fails to save a new one, gets
// Program Manager's item instead.
int MakeShortcut(const UninstallSetup& setup, const char* target,
                 InstallJournal& journal, InstallObserver& observer) {
  if (setup.noIcons || !setup.group[0] || !setup.startProgram[0]) return 1;
  char folder[kPathRoom], link[kPathRoom], name[kPathRoom], program[kPathRoom];
  if (ProgmanForced() || !StartMenuProgramsFolder(folder, sizeof folder)) {
    observer.LogLine(
        "this shell has no Start menu folder: "
        "asking Program Manager");
    return MakeProgmanShortcut(setup, target, journal, observer);
  }
  // A title may hold what a file name cannot.
  CopyText(name, sizeof name, setup.title[0] ? setup.title : setup.group);
  for (char* c = name; *c; ++c) {
    for (const char* bad = "\\/:*?\"<>|"; *bad; ++bad) {
      if (*c == *bad) *c = '_';
    }
  }
  if (!AppendPathPart(folder, sizeof folder, setup.group) ||
      !CopyText(link, sizeof link, folder) ||
      !AppendPathPart(link, sizeof link, name) ||
      !AppendText(link, sizeof link, ".lnk") ||
      TextLength(link) + 16 >= kPathRoom ||
      !CopyText(program, sizeof program, target) ||
      !AppendPathPart(program, sizeof program, setup.startProgram)) {
    LogFormatted(observer, "the shortcut's path is too long: %s", setup.group);
    return 0;
  }
  if (!journal.MakeFolders(folder, observer)) return 0;
  PathFacts facts;
  if (!ReadPathFacts(link, &facts)) {
    LogFormatted(observer, "cannot tell what is at %s", link);
    return 0;
  }
  if (facts.kind == PathKind::kMissing) {
    if (!journal.NoteShortcut(link, observer)) return 0;
    if (!SaveShortcut(link, program, target, setup.title)) {
      InstallTidyDelete(link);
      LogFormatted(observer,
                   "cannot save the shortcut %s: asking Program Manager", link);
      return MakeProgmanShortcut(setup, target, journal, observer);
    }
  } else {
    ShortcutCopy copy = {link, &observer};
    if (!journal.PlaceNewFile(link, FillShortcutCopy, &copy, observer)) {
      return 0;
    }
    // Undone, the roll-back brings the earlier shortcut back.
    if (!SaveShortcut(link, program, target, setup.title)) {
      LogFormatted(observer, "cannot save the shortcut %s", link);
      return 0;
    }
  }
  LogFormatted(observer, "made the shortcut %s", link);
  return 1;
}

// 1 when the install counted the file at path as shared, or made it as a
// shortcut: the count, or the shortcut's line, then decides what an
// uninstall does with it, not the file's own line.
int IsCounted(const char* path, uint32_t count, InstallJournal& journal) {
  JournalRecord record;
  for (uint32_t i = 0; i < count; ++i) {
    journal.Record(i, &record);
    JournalAction action = static_cast<JournalAction>(record.action);
    if ((action == JournalAction::kCountedShared ||
         action == JournalAction::kMadeShortcut) &&
        SameTextNoCase(record.path, path)) {
      return 1;
    }
  }
  return 0;
}

// The lines of this install's section, from its journal's first `count`
// records, appended to out; the uninstaller's own files are left out.
int AppendSection(SealedWriter* out, const char* key, const char* title,
                  const char* program, const char* logPath, uint32_t count,
                  InstallJournal& journal, InstallObserver& observer) {
  char line[sizeof(UninstallEntry::path) + sizeof(UninstallEntry::note) + 64];
  UninstallEntry entry;
  FillBytes(&entry, 0, sizeof entry);
  entry.kind = static_cast<int32_t>(UninstallKind::kSection);
  CopyText(entry.path, sizeof entry.path, key);
  CopyText(entry.note, sizeof entry.note, title);
  if (!FormatUninstallLine(entry, line, sizeof line) ||
      !WriteSealed(out, line, TextLength(line))) {
    return 0;
  }
  JournalRecord record;
  for (uint32_t i = 0; i < count; ++i) {
    journal.Record(i, &record);
    FillBytes(&entry, 0, sizeof entry);
    const char* checked = record.path;
    UninstallKind kind;
    switch (static_cast<JournalAction>(record.action)) {
      case JournalAction::kMadeFolder:
        kind = UninstallKind::kFolder;
        break;
      case JournalAction::kPlacedFile:
        kind = UninstallKind::kFile;
        break;
      case JournalAction::kMovedAside:
        kind = UninstallKind::kReplaced;
        break;
      case JournalAction::kPendingFile:
        // What the file holds once Windows has put the waiting one in.
        kind = UninstallKind::kReplaced;
        checked = record.kept;
        break;
      case JournalAction::kCountedShared:
        kind = UninstallKind::kShared;
        break;
      case JournalAction::kMadeShortcut:
        kind = UninstallKind::kShortcut;
        break;
      case JournalAction::kMadeProgmanGroup:
        kind = UninstallKind::kProgmanGroup;
        break;
      case JournalAction::kMadeProgmanItem:
        kind = UninstallKind::kProgmanItem;
        CopyText(entry.note, sizeof entry.note, record.kept);
        break;
      default: {
        // A change of the change table writes its own lines.
        const ChangeKind* change = ChangeKindOfAction(record.action);
        if (!change) continue;
        if (!change->uninstallLines(record, line, sizeof line, observer)) {
          LogFormatted(observer, "too long a line for the uninstall log: %s",
                       record.path);
          return 0;
        }
        if (!WriteSealed(out, line, TextLength(line))) return 0;
        continue;
      }
    }
    if (SameTextNoCase(record.path, program) ||
        SameTextNoCase(record.path, logPath) ||
        ((kind == UninstallKind::kFile || kind == UninstallKind::kReplaced) &&
         IsCounted(record.path, count, journal))) {
      continue;
    }
    entry.kind = static_cast<int32_t>(kind);
    CopyText(entry.path, sizeof entry.path, record.path);
    if ((kind == UninstallKind::kFile || kind == UninstallKind::kReplaced) &&
        !FileChecksum(checked, &entry.size, &entry.crc)) {
      LogFormatted(observer, "cannot read back %s", checked);
      return 0;
    }
    if (!FormatUninstallLine(entry, line, sizeof line)) {
      LogFormatted(observer, "too long a path for the uninstall log: %s",
                   entry.path);
      return 0;
    }
    if (!WriteSealed(out, line, TextLength(line))) return 0;
  }
  return 1;
}

// The log: the earlier installs' text, when its seal holds, then this
// install's section; its digest into *digest.
int WriteLog(FileHandle out, const char* key, const char* title,
             const char* program, const char* logPath, uint32_t count,
             InstallJournal& journal, InstallObserver& observer, char* digest) {
  char message[kPathRoom + 200];
  BlockHandle earlier = nullptr;
  uint32_t size = 0;
  if (!ReadSealedLog(logPath, &earlier, &size, message, sizeof message)) {
    observer.LogLine(message);
    return 0;
  }
  SealedWriter writer;
  StartSealedWriter(&writer, out, InstallWrite);
  int ok = 1;
  if (earlier) {
    ok = WriteSealed(&writer, LockBlock(earlier), size);
    UnlockBlock(earlier);
    FreeBlock(earlier);
  }
  ok = ok && AppendSection(&writer, key, title, program, logPath, count,
                           journal, observer);
  FinishSha256(&writer.sha, digest);
  return ok;
}

// What the uninstaller's two files are written from.
struct UninstallFiles {
  const UninstallSetup* setup;
  const char* key;
  const char* program;  // UNINSTAL.EXE in the target
  const char* logPath;
  char* digest;  // the log's, once written
  InstallJournal* journal;
  uint32_t installRecords;  // the records the log's section is made from
  InstallObserver* observer;
};

// 1 when the file closed whole after a write that went well (ok); else a log
// line for path.
int ClosedWhole(FileHandle file, int ok, const char* path,
                InstallObserver& observer) {
  if (!InstallClose(file) || !ok) {
    LogFormatted(observer, "cannot write %s", path);
    return 0;
  }
  return 1;
}

int FillUninstaller(void* context, FileHandle file, const char*) {
  UninstallFiles* f = static_cast<UninstallFiles*>(context);
  const UninstallSetup& setup = *f->setup;
  int ok =
      AppendFileTo(file, setup.program, *f->observer) &&
      (!setup.trailer || InstallWrite(file, setup.trailer, setup.trailerSize));
  return ClosedWhole(file, ok, f->program, *f->observer);
}

int FillUninstallLog(void* context, FileHandle file, const char*) {
  UninstallFiles* f = static_cast<UninstallFiles*>(context);
  int ok = WriteLog(file, f->key, f->setup->title, f->program, f->logPath,
                    f->installRecords, *f->journal, *f->observer, f->digest);
  return ClosedWhole(file, ok, f->logPath, *f->observer);
}

}  // namespace

int RecordForUninstall(const UninstallSetup& setup, const char* target,
                       InstallJournal& journal, InstallObserver& observer) {
  char program[kPathRoom], logPath[kPathRoom], command[kPathRoom + 2];
  if (!CopyText(program, sizeof program, target) ||
      !AppendPathPart(program, sizeof program, kUninstallProgram) ||
      !CopyText(logPath, sizeof logPath, target) ||
      !AppendPathPart(logPath, sizeof logPath, kUninstallLogName) ||
      !FormatText(command, sizeof command, "\"%s\"", program)) {
    LogFormatted(observer, "the uninstaller's path in %s is too long", target);
    return 0;
  }
  char key[kUninstallKeyMax + 1], digest[65];
  UninstallKeyOf(setup.title, key, sizeof key);
  if (!journal.MakeFolders(target, observer) ||
      !MakeShortcut(setup, target, journal, observer)) {
    return 0;
  }
  // The records of the install and its shortcut, before the uninstaller's
  // own files.
  uint32_t installRecords = journal.Count();
  // Each file written beside its place, then moved there through the
  // journal: UNINSTAL.EXE, a copy of this program, then the log.
  UninstallFiles files = {&setup, key,      program,        logPath,
                          digest, &journal, installRecords, &observer};
  if (!journal.PlaceNewFile(program, FillUninstaller, &files, observer) ||
      !journal.RegisterUninstall(key, setup.title, command, observer) ||
      !journal.PlaceNewFile(logPath, FillUninstallLog, &files, observer) ||
      !journal.SealUninstallLog(key, digest, observer)) {
    return 0;
  }
  LogFormatted(observer, "wrote the uninstall log %s", logPath);
  return 1;
}
