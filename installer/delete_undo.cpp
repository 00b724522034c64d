/*
 * Carries [UninstallDelete] paths through the uninstall log and deletes their files at uninstall.
 * A path goes from the journal record into a quoted log line, is parsed back into an
 * UninstallEntry, and is then written out again or acted on. Both writers use the same format, and
 * the parser relies on its quotes. Nothing is listed or deleted until the path has passed
 * FullPath.
 */
#include "installer/delete_undo.h"

#include "installer/delete_section.h"
#include "installer/install_text.h"
#include "installer/journal_record.h"
#include "installer/path_text.h"
#include "installer/section_lines.h"
#include "installer/uninstall_line.h"
#include "platform/directories.h"
#include "platform/path_room.h"
#include "support/record_array.h"

namespace {

// A path the log may name: full ("C:\..." or "\\..."), without "..".
int FullPath(const char* path) {
  return IsRootedPath(path) && !HasParentStep(path);
}

}  // namespace

int UninstallDeleteLines(const JournalRecord& record, char* lines,
                         uint32_t room, InstallObserver&) {
  return FormatText(lines, room, "uninstalldelete=\"%s\"\r\n", record.path);
}

int ParseUninstallDeleteLine(const char* text, UninstallEntry* entry) {
  uint32_t n = TextLength(text);
  // The text must start and end with a quote, so "C:\A\*.LOG" gives n = 12: 10 characters to copy,
  // 11 bytes with the terminator. An empty path (n = 2) is refused.
  if (n < 3 || text[0] != '"' || text[n - 1] != '"' ||
      n - 2 + 1 > sizeof entry->path) {
    return 0;
  }
  CopyBytes(entry->path, text + 1, n - 2);
  entry->path[n - 2] = '\0';
  for (const char* p = entry->path; *p; ++p) {
    if (*p == '"') return 0;
  }
  return 1;
}

int FormatUninstallDeleteLine(const UninstallEntry& entry, char* line,
                              uint32_t room) {
  return FormatText(line, room, "uninstalldelete=\"%s\"\r\n", entry.path);
}

Reversal ReverseUninstallDelete(const RecordArray& entries, uint32_t,
                                uint32_t i, char* text, uint32_t room) {
  UninstallEntry entry;
  entries.GetRecord(&entry, i);
  // Stays empty when no file matched, which still counts as done.
  text[0] = '\0';
  if (!FullPath(entry.path)) {
    FormatText(text, room, "kept %s: not a full path", entry.path);
    return Reversal::kKept;
  }
  RecordArray files(kPathRoom);
  if (!ListDeleteFiles(entry.path, files)) {
    FormatText(text, room, "cannot list the files of %s", entry.path);
    return Reversal::kFailed;
  }
  char file[kPathRoom];
  uint32_t gone = 0;
  for (uint32_t f = 0; f < files.Count(); ++f) {
    files.GetRecord(file, f);
    // The first failure ends the work; files deleted before it stay deleted.
    if (!DeleteOneFile(file)) {
      FormatText(text, room, "cannot delete %s", file);
      return Reversal::kFailed;
    }
    ++gone;
  }
  if (gone == 1 && !IsDeletePattern(entry.path)) {
    FormatText(text, room, "deleted %s", entry.path);
  } else if (gone > 0) {
    FormatText(text, room, "deleted %u files of %s", gone, entry.path);
  }
  return Reversal::kDone;
}
