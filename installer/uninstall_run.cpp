#include "installer/uninstall_run.h"

#include "installer/change_kinds.h"
#include "installer/install_text.h"
#include "installer/folder_tree.h"
#include "installer/progman_commands.h"
#include "installer/run_undo.h"
#include "installer/section_lines.h"
#include "installer/uninstall_log.h"
#include "installer/uninstall_seal.h"
#include "platform/directories.h"
#include "platform/file_io.h"
#include "platform/restart_replace.h"
#include "platform/short_wait.h"
#include "platform/system_files.h"
#include "platform/temp_folder.h"
#include "platform/uninstall_entry.h"

namespace {

void Log(UninstallObserver& observer, const char* format, const char* path) {
  char line[kPathRoom + 160];
  FormatText(line, sizeof line, format, path);
  observer.LogLine(line);
}

UninstallKind KindOf(const UninstallEntry& entry) {
  return static_cast<UninstallKind>(entry.kind);
}

PathKind PathKindOf(const char* path) {
  PathFacts facts;
  if (!ReadPathFacts(path, &facts)) return PathKind::kOther;
  return facts.kind;
}

// 1 when the file holds what some install of the log put there.
int Unchanged(const char* path, const RecordArray& entries) {
  uint64_t size = 0;
  uint32_t crc = 0;
  if (!FileChecksum(path, &size, &crc)) return 0;
  UninstallEntry entry;
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    entries.GetRecord(&entry, i);
    if ((KindOf(entry) == UninstallKind::kFile ||
         KindOf(entry) == UninstallKind::kReplaced) &&
        SameTextNoCase(entry.path, path) && entry.size == size &&
        entry.crc == crc) {
      return 1;
    }
  }
  return 0;
}

// Deletes a file now, or at the next start when it is in use. 1 when it is
// gone or will be; *restart is set for the latter. Soon after an install the
// shell may still be reading its shortcuts and the files they start (Wine's
// menu builder does, without the file counting as in use): a file that
// cannot be deleted yet is tried again, for up to 2 seconds.
int RemoveFile(const char* path, int* restart, UninstallObserver& observer) {
  for (int tries = 1;; ++tries) {
    if (DeleteOneFile(path) || PathKindOf(path) == PathKind::kMissing) return 1;
    if (IsFileInUse(path) && DeleteAtRestart(path)) {
      *restart = 1;
      Log(observer, "%s is in use: it goes when Windows next starts", path);
      return 1;
    }
    if (tries == 20) break;
    WaitMilliseconds(100);
  }
  Log(observer, "cannot remove %s", path);
  return 0;
}

// 1 when path lies inside folder.
int IsInside(const char* path, const char* folder) {
  uint32_t n = TextLength(folder);
  return n > 0 && TextLength(path) > n && SamePrefixNoCase(path, folder, n) &&
         (path[n] == '\\' || path[n] == '/');
}

// 1 when some component of path below base (base itself not) is a link or
// reparse point: what it reaches lies elsewhere.
int CrossesLink(const char* path, const char* base) {
  char prefix[kPathRoom];
  if (!CopyText(prefix, sizeof prefix, path)) return 1;
  for (uint32_t n = TextLength(base) + 1; prefix[n - 1]; ++n) {
    if (prefix[n] != '\\' && prefix[n] != '/' && prefix[n] != '\0') continue;
    char c = prefix[n];
    prefix[n] = '\0';
    int link = IsLinkPath(prefix);
    prefix[n] = c;
    if (link) return 1;
  }
  return 0;
}

// "." and ".." climb nowhere an install wrote.
int HasDotPart(const char* path) {
  for (const char* p = path; *p; ++p) {
    if (p != path && p[-1] != '\\' && p[-1] != '/') continue;
    uint32_t n = p[0] == '.' ? (p[1] == '.' ? 2 : 1) : 0;
    if (n && (p[n] == '\0' || p[n] == '\\' || p[n] == '/')) return 1;
  }
  return 0;
}

int HasPlace(const char* place) { return place && place[0]; }

int EndsWithNoCase(const char* text, const char* end) {
  uint32_t n = TextLength(text), m = TextLength(end);
  return n >= m && SameTextNoCase(text + n - m, end);
}

// Why a line of the log may not be obeyed, or null when it may.
const char* RefusalOf(const UninstallEntry& entry, const char* folder,
                      const UninstallPlaces& places) {
  const char* outside = "it is outside the folders an install writes to";
  const char* linked = "it is reached through a link";
  const char* path = entry.path;
  const char* system = places.systemFolder;
  const char* programs = places.programsFolder;
  if (HasDotPart(path)) return outside;
  switch (KindOf(entry)) {
    case UninstallKind::kFile:
      // A system file goes only as a shared one, by its count.
      if (!IsInside(path, folder) ||
          (HasPlace(system) && IsInside(path, system) &&
           !IsInside(folder, system))) {
        return outside;
      }
      return CrossesLink(path, folder) ? linked : nullptr;
    case UninstallKind::kShared:
      if (!HasPlace(system) || !IsInside(path, system)) return outside;
      return CrossesLink(path, system) ? linked : nullptr;
    case UninstallKind::kRegister:
      // A library is loaded and run: only one an install put in its place.
      if (IsInside(path, folder)) {
        return CrossesLink(path, folder) ? linked : nullptr;
      }
      if (!HasPlace(system) || !IsInside(path, system)) return outside;
      return CrossesLink(path, system) ? linked : nullptr;
    case UninstallKind::kShortcut: {
      // PROGRAMS\<group>\<title>.lnk, as the install makes it.
      if (!HasPlace(programs) || !IsInside(path, programs) ||
          !EndsWithNoCase(path, ".lnk")) {
        return outside;
      }
      const char* below = path + TextLength(programs) + 1;
      int separators = 0;
      for (const char* p = below; *p; ++p)
        separators += *p == '\\' || *p == '/';
      if (separators == 0) return outside;
      return CrossesLink(path, programs) ? linked : nullptr;
    }
    case UninstallKind::kFolder:
      // The folders along the way to the target were made for it too.
      if (SameTextNoCase(path, folder) || IsInside(folder, path)) {
        return IsLinkPath(path) ? linked : nullptr;
      }
      if (IsInside(path, folder)) {
        return CrossesLink(path, folder) ? linked : nullptr;
      }
      if (HasPlace(programs) && IsInside(path, programs)) {
        return CrossesLink(path, programs) ? linked : nullptr;
      }
      // A system tree's folders (system\fonts); only empty ones go.
      if (HasPlace(system) && IsInside(path, system)) {
        return CrossesLink(path, system) ? linked : nullptr;
      }
      return outside;
    default:
      return nullptr;
  }
}

// Writes the entries as the new log, whole or not at all.
int WriteLog(const char* logPath, const RecordArray& entries,
             UninstallObserver& observer) {
  SealedWriter writer;
  char temporary[kPathRoom + 32];
  FileHandle out = CreateFileBeside(logPath, temporary, sizeof temporary);
  if (out == kNoFile) {
    Log(observer, "cannot write %s", logPath);
    return 0;
  }
  StartSealedWriter(&writer, out, WriteToFile);
  int ok = 1;
  char line[sizeof(UninstallEntry::path) + sizeof(UninstallEntry::note) + 64];
  char key[sizeof(UninstallEntry::path)] = "";
  int sections = 0;
  UninstallEntry entry;
  for (uint32_t i = 0; ok && i < entries.Count(); ++i) {
    entries.GetRecord(&entry, i);
    if (KindOf(entry) == UninstallKind::kSection) {
      CopyText(key, sizeof key, entry.path);
      sections = 1;
    }
    ok = FormatUninstallLine(entry, line, sizeof line) &&
         WriteSealed(&writer, line, TextLength(line));
  }
  ok = CloseFile(out) && ok && MoveFileIntoPlace(temporary, logPath);
  if (!ok) {
    DeleteOneFile(temporary);
    Log(observer, "cannot write %s", logPath);
    return 0;
  }
  // The install now newest vouches for the log in its own entry.
  char digest[65];
  FinishSha256(&writer.sha, digest);
  if (sections && !WriteUninstallValue(key, kLogDigestValue, digest)) {
    Log(observer, "cannot keep the digest of the uninstall log in %s", key);
    return 0;
  }
  return 1;
}

}  // namespace

UninstallOutcome RunUninstall(const char* folder, const char* program,
                              UninstallObserver& observer, int* left,
                              const UninstallPlaces* givenPlaces) {
  UninstallPlaces places = {nullptr, nullptr, nullptr};
  if (givenPlaces) places = *givenPlaces;
  *left = 0;
  char logPath[kPathRoom];
  char message[kPathRoom + 64];
  if (!CopyText(logPath, sizeof logPath, folder) ||
      !AppendPathPart(logPath, sizeof logPath, kUninstallLogName)) {
    Log(observer, "the path of the uninstall log in %s is too long", folder);
    return kUninstallFailed;
  }
  RecordArray entries(sizeof(UninstallEntry));
  BlockHandle text = nullptr;
  uint32_t size = 0;
  if (!ReadSealedLog(logPath, &text, &size, message, sizeof message)) {
    observer.LogLine(message);
    observer.LogLine("the uninstall log is not trusted: nothing was removed");
    return kUninstallFailed;
  }
  // The text checked is the text obeyed.
  int parsed = !text || ParseUninstallLog(
                            static_cast<const char*>(LockBlock(text)), size,
                            logPath, entries, message, sizeof message);
  if (text) {
    UnlockBlock(text);
    FreeBlock(text);
  }
  if (!parsed) {
    observer.LogLine(message);
    return kUninstallFailed;
  }
  UninstallEntry entry;
  uint32_t last = entries.Count();
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    entries.GetRecord(&entry, i);
    if (KindOf(entry) == UninstallKind::kSection) last = i;
  }
  if (last == entries.Count()) {
    Log(observer, "%s records no install to undo", logPath);
    return kUninstallFailed;
  }
  UninstallEntry section;
  entries.GetRecord(&section, last);
  Log(observer, "uninstalling %s", section.note);

  int restart = 0, whole = 1;
  RecordArray kept(sizeof(UninstallEntry));        // notes for the log
  RecordArray stubborn(sizeof(UninstallEntry));    // folders not yet empty
  UninstallEntry note;
  FillBytes(&note, 0, sizeof note);
  note.kind = static_cast<int32_t>(UninstallKind::kNote);
  // The install's programs first, in their order, {tmp} made for them.
  char tmp[kPathRoom] = "";
  for (uint32_t i = last + 1; i < entries.Count(); ++i) {
    entries.GetRecord(&entry, i);
    if (KindOf(entry) != UninstallKind::kUninstallRun) continue;
    if (!tmp[0] && HoldsTmpPlaceholder(entry.note)) {
      if (MakeTemporaryFolder(tmp, sizeof tmp)) {
        Log(observer, "made the temporary folder %s", tmp);
      } else {
        tmp[0] = '\0';
      }
    }
    char text[kPathRoom * 3];
    UninstallRunPlaces from = {folder, places.systemFolder,
                               places.windowsFolder, tmp};
    if (StartUninstallProgram(entry, from, text, sizeof text) ==
        Reversal::kKept) {
      CopyText(note.path, sizeof note.path, text);
      kept.AppendRecord(&note);
    }
    observer.LogLine(text);
  }
  for (uint32_t i = entries.Count(); i-- > last + 1;) {
    entries.GetRecord(&entry, i);
    UninstallKind kind = KindOf(entry);
    const char* refusal = RefusalOf(entry, folder, places);
    if (refusal) {
      FormatText(note.path, sizeof note.path, "kept %s: %s", entry.path,
                 refusal);
      observer.LogLine(note.path);
      kept.AppendRecord(&note);
      continue;
    }
    switch (kind) {
      case UninstallKind::kFile:
        if (PathKindOf(entry.path) == PathKind::kMissing) break;
        if (!Unchanged(entry.path, entries)) {
          FormatText(note.path, sizeof note.path,
                     "kept %s: it changed since the install", entry.path);
          observer.LogLine(note.path);
          kept.AppendRecord(&note);
          break;
        }
        if (!RemoveFile(entry.path, &restart, observer)) whole = 0;
        else Log(observer, "removed %s", entry.path);
        break;
      case UninstallKind::kReplaced: {
        // It was there before this install: it stays. An earlier install of
        // the log that made it now finds these bytes there.
        UninstallEntry earlier;
        for (uint32_t j = 0; j < last; ++j) {
          entries.GetRecord(&earlier, j);
          if (KindOf(earlier) == UninstallKind::kFile &&
              SameTextNoCase(earlier.path, entry.path)) {
            earlier.size = entry.size;
            earlier.crc = entry.crc;
            entries.SetRecord(&earlier, j);
          }
        }
        break;
      }
      case UninstallKind::kShared: {
        uint32_t count = 0;
        if (!ReadSharedCount(entry.path, &count) ||
            !WriteSharedCount(entry.path, count > 1 ? count - 1 : 0)) {
          Log(observer, "cannot change the shared count of %s", entry.path);
          whole = 0;
          break;
        }
        if (count == 0) {
          // No install counts it: it is not this one's to remove.
          FormatText(note.path, sizeof note.path,
                     "kept %s: it has no shared count", entry.path);
          observer.LogLine(note.path);
          kept.AppendRecord(&note);
          break;
        }
        if (count > 1) {
          char line[kPathRoom + 64];
          FormatText(line, sizeof line, "shared count of %s: %u", entry.path,
                     count - 1);
          observer.LogLine(line);
          break;
        }
        if (PathKindOf(entry.path) == PathKind::kMissing) break;
        if (observer.AskRemoveShared(entry.path) == 1) {
          if (!RemoveFile(entry.path, &restart, observer)) whole = 0;
          else Log(observer, "removed the shared file %s", entry.path);
        } else {
          FormatText(note.path, sizeof note.path,
                     "kept the shared file %s: no product counts it now",
                     entry.path);
          observer.LogLine(note.path);
        }
        break;
      }
      case UninstallKind::kShortcut:
        if (!RemoveFile(entry.path, &restart, observer)) whole = 0;
        else Log(observer, "removed the shortcut %s", entry.path);
        break;
      case UninstallKind::kProgmanItem:
        // Program Manager not answering leaves the item, not the uninstall.
        if (!RemoveProgmanItem(entry.path, entry.note)) {
          FormatText(note.path, sizeof note.path,
                     "kept the Program Manager item %s: Program Manager did "
                     "not remove it",
                     entry.note);
          observer.LogLine(note.path);
          kept.AppendRecord(&note);
        } else {
          Log(observer, "removed the Program Manager item %s", entry.note);
        }
        break;
      case UninstallKind::kProgmanGroup:
        // Only an empty group goes: others' items may have joined it.
        if (RemoveProgmanGroupIfEmpty(entry.path)) {
          Log(observer, "removed the Program Manager group %s", entry.path);
        } else {
          Log(observer, "kept the Program Manager group %s", entry.path);
        }
        break;
      case UninstallKind::kFolder:
        if (RemoveOneDirectory(entry.path) ||
            PathKindOf(entry.path) == PathKind::kMissing) {
          Log(observer, "removed the folder %s", entry.path);
        } else {
          stubborn.AppendRecord(&entry);
        }
        break;
      default: {
        const ChangeKind* change = ChangeKindOfEntry(entry.kind);
        if (!change || !change->reverse) break;
        char text[kPathRoom * 3];
        Reversal done =
            change->reverse(entries, last, i, text, sizeof text);
        if (text[0]) observer.LogLine(text);
        if (done == Reversal::kFailed) whole = 0;
        if (done == Reversal::kKept) {
          CopyText(note.path, sizeof note.path, text);
          kept.AppendRecord(&note);
        }
        break;
      }
    }
  }
  while (entries.Count() > last) entries.RemoveRecord(entries.Count() - 1);
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    entries.GetRecord(&entry, i);
    if (KindOf(entry) == UninstallKind::kSection) ++*left;
  }

  if (*left > 0) {
    // An earlier install over this folder stays, with its entry.
    if (!WriteLog(logPath, entries, observer)) whole = 0;
  } else {
    if (!RemoveUninstallEntry(section.path)) {
      Log(observer, "cannot remove the uninstall entry %s", section.path);
      whole = 0;
    } else {
      Log(observer, "removed the uninstall entry %s", section.path);
    }
    // What was kept, named in a log that then stays; else the log goes.
    for (uint32_t i = 0; i < kept.Count(); ++i) {
      kept.GetRecord(&note, i);
      entries.AppendRecord(&note);
    }
    if (entries.Count() > 0) {
      if (!WriteLog(logPath, entries, observer)) whole = 0;
    } else if (!DeleteOneFile(logPath) &&
               PathKindOf(logPath) != PathKind::kMissing) {
      Log(observer, "cannot remove %s", logPath);
      whole = 0;
    }
    // The running program goes at the next start, then its folders.
    if (program[0] && PathKindOf(program) == PathKind::kFile &&
        !DeleteOneFile(program)) {
      if (DeleteAtRestart(program)) {
        Log(observer, "%s goes when Windows next starts", program);
      } else {
        Log(observer, "cannot remove %s", program);
      }
    }
  }
  for (uint32_t i = 0; i < stubborn.Count(); ++i) {
    stubborn.GetRecord(&entry, i);
    if (RemoveOneDirectory(entry.path)) {
      Log(observer, "removed the folder %s", entry.path);
    } else if (*left == 0 && program[0] && IsInside(program, entry.path) &&
               PathKindOf(program) == PathKind::kFile &&
               entries.Count() == 0 && DeleteAtRestart(entry.path)) {
      Log(observer, "the folder %s goes when Windows next starts", entry.path);
    } else {
      Log(observer, "kept the folder %s: it is not empty", entry.path);
    }
  }
  if (tmp[0]) {
    Log(observer,
        RemoveFolderTree(tmp) ? "removed the temporary folder %s"
                              : "cannot remove all of the temporary folder %s",
        tmp);
  }
  if (!whole) return kUninstallFailed;
  return restart ? kUninstalledRestartNeeded : kUninstalled;
}
