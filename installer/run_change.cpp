/*
 * Turns parsed program entries into changes ready to launch, then starts or journals them.
 * PrepareRuns fills the changes array, calling QuoteArguments for each entry's arguments, and
 * gives up at the first bad entry. That array is the input of StartRuns, which launches in order
 * and carries on past failures, and of NoteUninstallRuns, which stops at the first change it
 * cannot journal. Preparing launches nothing, so a bad entry is found before any program of the
 * list has started.
 */
#include "installer/run_change.h"

#include "installer/install_text.h"
#include "installer/formatted_log_line.h"
#include "installer/path_text.h"
#include "platform/program_launch.h"

namespace {

// The arguments word by word, each filled in and quoted where it holds a
// blank (a folder may) or, kept for later, {tmp}: the program gets each
// word as one argument. Backslashes before the closing quote are doubled,
// as the C runtime reads them.
int QuoteArguments(const char* text, const PlaceholderFolders& folders,
                   int keepTmp, char* out, uint32_t room) {
  CopyText(out, room, "");
  char word[kPathRoom], filled[kPathRoom];
  for (const char* p = text; *p;) {
    while (*p == ' ' || *p == '\t') ++p;
    uint32_t n = 0;
    while (*p && *p != ' ' && *p != '\t') {
      if (n + 1 >= sizeof word) return 0;
      word[n++] = *p++;
    }
    word[n] = '\0';
    if (n == 0) break;
    // Words are split before they are expanded, so a folder with a blank cannot break one in two:
    // with {app} as C:\My App, the word {app}\x becomes "C:\My App\x", quotes included.
    int expanded =
        keepTmp ? ExpandPlaceholdersButTmp(word, folders, filled, sizeof filled)
                : ExpandPlaceholders(word, folders, filled, sizeof filled);
    if (!expanded) return 0;
    // A {tmp} left in place is quoted even without a blank, because StartUninstallProgram fills it
    // in later and adds no quotes then.
    int quote = HoldsTmpPlaceholder(filled) && keepTmp;
    for (const char* c = filled; *c; ++c) quote |= *c == ' ' || *c == '\t';
    if (out[0] && !AppendText(out, room, " ")) return 0;
    if (!quote) {
      if (!AppendText(out, room, filled)) return 0;
      continue;
    }
    uint32_t slashes = 0;
    for (uint32_t m = TextLength(filled); m > 0 && filled[m - 1] == '\\'; --m) {
      ++slashes;
    }
    if (!AppendText(out, room, "\"") || !AppendText(out, room, filled)) {
      return 0;
    }
    for (; slashes > 0; --slashes) {
      if (!AppendText(out, room, "\\")) return 0;
    }
    if (!AppendText(out, room, "\"")) return 0;
  }
  return 1;
}

}  // namespace

int PrepareRuns(const RecordArray& entries, const PlaceholderFolders& folders,
                int uninstall, RecordArray& changes,
                InstallObserver& observer) {
  RunEntry entry;
  RunChange change;
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    entries.GetRecord(&entry, i);
    FillBytes(&change, 0, sizeof change);
    change.line = entry.line;
    change.flags = entry.flags;
    // uninstall doubles as keepTmp for the arguments, while the program's own path is expanded in
    // full either way.
    if (!ExpandPlaceholders(entry.program, folders, change.program,
                            sizeof change.program) ||
        !QuoteArguments(entry.arguments, folders, uninstall, change.arguments,
                        sizeof change.arguments)) {
      LogFormatted(observer,
                   "setup.ini line %d: the program or its arguments are too "
                   "long once the placeholders are filled in, or name a "
                   "folder this install has none of",
                   entry.line);
      return 0;
    }
    if (!IsRootedPath(change.program) || HasParentStep(change.program)) {
      LogFormatted(observer, "setup.ini line %d: %s is not a full path",
                   entry.line, change.program);
      return 0;
    }
    // The uninstaller starts nothing elsewhere, whatever its log says.
    if (uninstall && !IsInsideFolder(change.program, folders.app) &&
        !IsInsideFolder(change.program, folders.sys) &&
        !IsInsideFolder(change.program, folders.win)) {
      LogFormatted(observer,
                   "setup.ini line %d: %s lies outside the target, system "
                   "and Windows folders: the uninstaller would not start it",
                   entry.line, change.program);
      return 0;
    }
    if (!changes.AppendRecord(&change)) {
      observer.LogLine("out of memory for the programs to run");
      return 0;
    }
  }
  return 1;
}

int StartRuns(const RecordArray& changes, int silent,
              InstallObserver& observer) {
  RunChange change;
  int all = 1;
  // Two texts of at most kPathRoom - 1 characters, two quotes, a blank and the terminator take 2 *
  // kPathRoom + 2 bytes, so the line fits.
  char line[kPathRoom * 2 + 8], folder[kPathRoom];
  for (uint32_t i = 0; i < changes.Count(); ++i) {
    changes.GetRecord(&change, i);
    // A skipped program leaves all at 1: it does not count as a failure.
    if (silent && (change.flags & kRunSkipIfSilent)) {
      LogFormatted(observer, "skipped %s: a silent install", change.program);
      continue;
    }
    ProgramFolder(change.program, folder, sizeof folder);
    LaunchOptions options = {(change.flags & kRunHidden) != 0,
                             (change.flags & kRunNoWait) == 0};
    uint32_t code = 0;
    if (!RunCommandLine(change.program, change.arguments, line, sizeof line) ||
        !LaunchProgram(change.program, line, folder, options, &code)) {
      LogFormatted(observer, "setup.ini line %d: cannot start %s", change.line,
                   line);
      all = 0;
    } else if (!options.wait) {
      LogFormatted(observer, "started %s", line);
    } else if (code != 0) {
      LogFormatted(observer, "setup.ini line %d: %s ended with exit code %u",
                   change.line, line, code);
      all = 0;
    } else {
      LogFormatted(observer, "ran %s: exit code 0", line);
    }
  }
  return all;
}

int NoteUninstallRuns(const RecordArray& changes, InstallJournal& journal,
                      InstallObserver& observer) {
  RunChange change;
  char kept[kJournalPathRoom];
  for (uint32_t i = 0; i < changes.Count(); ++i) {
    changes.GetRecord(&change, i);
    // Flags in decimal, a colon, then the arguments: kRunHidden with /q gives 2:/q.
    // UninstallRunLines reads digits up to the first colon, so the arguments may hold colons of
    // their own.
    if (!FormatText(kept, sizeof kept, "%u:%s", change.flags,
                    change.arguments) ||
        !journal.NoteChange(JournalAction::kUninstallRun, change.program, kept,
                            observer)) {
      return 0;
    }
  }
  return 1;
}
