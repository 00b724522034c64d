/*
 * Carries a program to run at uninstall from its journal record through a log line to its launch.
 * UninstallRunLines writes the line from the record, ParseUninstallRunLine reads it into an entry,
 * and FormatUninstallRunLine writes an entry back in the same layout, so the three must change
 * together. In the entry, type holds the flags and note the arguments. StartUninstallProgram does
 * the launch, while ReverseUninstallRun only reports the line as done.
 */
#include "installer/run_undo.h"

#include "installer/install_text.h"
#include "installer/journal_record.h"
#include "installer/path_text.h"
#include "installer/run_section.h"
#include "installer/section_lines.h"
#include "installer/uninstall_line.h"
#include "platform/file_io.h"
#include "platform/program_launch.h"

namespace {

// "." or ".." as a component: it climbs nowhere an install put a program.
int HasDotPart(const char* path) {
  for (const char* p = path; *p; ++p) {
    if (p != path && p[-1] != '\\' && p[-1] != '/') continue;
    uint32_t n = p[0] == '.' ? (p[1] == '.' ? 2 : 1) : 0;
    if (n && (p[n] == '\0' || p[n] == '\\' || p[n] == '/')) return 1;
  }
  return 0;
}

// Without kRunSkipIfSilent: its bit is dropped when a record becomes a line, and its word makes a
// line fail to parse.
const uint32_t kAllFlags = kRunNoWait | kRunHidden;

}  // namespace

int UninstallRunLines(const JournalRecord& record, char* lines, uint32_t room,
                      InstallObserver&) {
  uint32_t flags = 0;
  const char* p = record.kept;
  for (; *p >= '0' && *p <= '9'; ++p) flags = flags * 10 + (*p - '0');
  // A kept text of 2:/q gives flags 2 and leaves p at /q; one without the colon is refused.
  if (*p++ != ':') return 0;
  char words[64];
  FormatRunFlags(flags & kAllFlags, words, sizeof words);
  return FormatText(lines, room, "uninstallrun=%s,\"%s\",%s\r\n", words,
                    record.path, p);
}

int ParseUninstallRunLine(const char* text, UninstallEntry* entry) {
  char words[64];
  uint32_t n = 0;
  for (; text[n] && text[n] != ','; ++n) {
    if (n + 1 >= sizeof words) return 0;
    words[n] = text[n];
  }
  words[n] = '\0';
  char message[80];
  // The comma is tested first, so text[n + 1] is read only when text[n] is not the terminator.
  if (text[n] != ',' || text[n + 1] != '"' ||
      !ReadRunFlags(words, kAllFlags, &entry->type, message, sizeof message)) {
    return 0;
  }
  const char* p = text + n + 2;
  uint32_t m = 0;
  for (; p[m] && p[m] != '"'; ++m) {
    if (m + 1 >= sizeof entry->path) return 0;
    entry->path[m] = p[m];
  }
  entry->path[m] = '\0';
  if (m == 0 || p[m] != '"' || p[m + 1] != ',') return 0;
  // The arguments take the whole rest of the text, since they may hold quotes and commas
  // themselves.
  return CopyText(entry->note, sizeof entry->note, p + m + 2);
}

int FormatUninstallRunLine(const UninstallEntry& entry, char* line,
                           uint32_t room) {
  char words[64];
  FormatRunFlags(entry.type, words, sizeof words);
  return FormatText(line, room, "uninstallrun=%s,\"%s\",%s\r\n", words,
                    entry.path, entry.note);
}

Reversal ReverseUninstallRun(const RecordArray&, uint32_t, uint32_t, char* text,
                             uint32_t room) {
  CopyText(text, room, "");
  return Reversal::kDone;
}

// kKept means the path was refused; a program that cannot start or ends with a code other than 0
// still gives kDone, with the outcome in text.
Reversal StartUninstallProgram(const UninstallEntry& entry,
                               const UninstallRunPlaces& places, char* text,
                               uint32_t room) {
  const char* program = entry.path;
  if (!IsRootedPath(program) || HasDotPart(program) ||
      !(IsInsideFolder(program, places.target) ||
        IsInsideFolder(program, places.systemFolder) ||
        IsInsideFolder(program, places.windowsFolder))) {
    FormatText(text, room,
               "kept %s: not started, it lies outside the target, system and "
               "Windows folders",
               program);
    return Reversal::kKept;
  }
  // Only {tmp} is filled in here: PrepareRuns has already expanded the other placeholders and
  // quoted the words that hold {tmp}.
  PlaceholderFolders folders = {"", "", "", "", "", places.tmpFolder};
  char arguments[kPathRoom * 2], line[kPathRoom * 3], folder[kPathRoom];
  if (!ExpandPlaceholders(entry.note, folders, arguments, sizeof arguments) ||
      !RunCommandLine(program, arguments, line, sizeof line)) {
    FormatText(text, room,
               "cannot start %s: its arguments are too long, or no temporary "
               "folder could be made",
               program);
    return Reversal::kDone;
  }
  PathFacts facts;
  LaunchOptions options = {(entry.type & kRunHidden) != 0,
                           (entry.type & kRunNoWait) == 0};
  uint32_t code = 0;
  ProgramFolder(program, folder, sizeof folder);
  // The path must name an existing file before a launch is tried, and code is looked at only when
  // the program was waited for.
  if (!ReadPathFacts(program, &facts) || facts.kind != PathKind::kFile ||
      !LaunchProgram(program, line, folder, options, &code)) {
    FormatText(text, room, "cannot start %s", line);
  } else if (!options.wait) {
    FormatText(text, room, "started %s", line);
  } else if (code != 0) {
    FormatText(text, room, "%s ended with exit code %u", line, code);
  } else {
    FormatText(text, room, "ran %s: exit code 0", line);
  }
  return Reversal::kDone;
}
