/*
 * Reads and checks one program line, turns flag words into bits and back, and builds the command
 * line and start folder for a launch. ReadRunLine has ReadRunFlags read the third field, then
 * tests the still unexpanded program and arguments, and copies them into the entry only once the
 * tests pass. ReadRunFlags and FormatRunFlags share the kFlags table, so the words one writes are
 * words the other knows.
 */
#include "installer/run_section.h"

#include "installer/install_text.h"

namespace {

struct NamedFlag {
  const char* name;
  uint32_t flag;
};

const NamedFlag kFlags[] = {{"nowait", kRunNoWait},
                            {"hidden", kRunHidden},
                            {"skipifsilent", kRunSkipIfSilent}};

// 1 when path is full before its placeholders are filled in: a drive, a
// server's share, or a placeholder that stands for a full path.
int StartsFull(const char* path, int uninstall) {
  if ((path[0] && path[1] == ':' && path[2] == '\\') ||
      (path[0] == '\\' && path[1] == '\\')) {
    return 1;
  }
  const char* starts[] = {"{app}\\", "{sys}\\", "{win}\\", "{src}\\",
                          "{tmp}\\"};
  // {tmp} must stay last in the list and uninstall must be 0 or 1: with 1 the loop ends after four
  // prefixes and never tries {tmp}.
  for (int i = 0; i < 5 - uninstall; ++i) {
    if (SamePrefixNoCase(path, starts[i], TextLength(starts[i]))) return 1;
  }
  return 0;
}

}  // namespace

int ReadRunFlags(const char* text, uint32_t allowed, uint32_t* flags,
                 char* message, uint32_t room) {
  *flags = 0;
  char word[kSectionFieldRoom];
  for (const char* p = text; *p;) {
    uint32_t n = 0;
    while (*p == ' ' || *p == '\t') ++p;
    while (*p && *p != ' ' && *p != '\t' && n + 1 < sizeof word) {
      word[n++] = *p++;
    }
    word[n] = '\0';
    if (n == 0) break;
    uint32_t found = 0;
    // A known flag outside allowed is reported as unknown too: with nowait and hidden allowed (3),
    // skipifsilent (4) gives 4 & 3 = 0.
    for (const NamedFlag& f : kFlags) {
      if ((f.flag & allowed) && SameTextNoCase(f.name, word)) found = f.flag;
    }
    if (!found) {
      FormatText(message, room, "unknown flag \"%s\"", word);
      return 0;
    }
    *flags |= found;
  }
  return 1;
}

// Words come out in table order, so 3 gives "nowait hidden"; bits with no name are left out. All
// three words need 27 bytes with the terminator.
void FormatRunFlags(uint32_t flags, char* text, uint32_t room) {
  CopyText(text, room, "");
  for (const NamedFlag& f : kFlags) {
    if (!(flags & f.flag)) continue;
    if (text[0]) AppendText(text, room, " ");
    AppendText(text, room, f.name);
  }
}

int ReadRunLine(const SectionFields& fields, int uninstall, RunEntry* entry,
                char* message, uint32_t room) {
  if (fields.count > 3) {
    return CopyText(message, room, "a line is PROGRAM[, ARGUMENTS[, FLAGS]]") &&
           0;
  }
  // This clears line as well; the line number is not set here.
  FillBytes(entry, 0, sizeof *entry);
  const char* program = fields.field[0];
  const char* arguments = fields.count > 1 ? fields.field[1] : "";
  uint32_t allowed =
      kRunNoWait | kRunHidden | (uninstall ? 0u : kRunSkipIfSilent);
  if (fields.count == 3 &&
      !ReadRunFlags(fields.field[2], allowed, &entry->flags, message, room)) {
    return 0;
  }
  if (!CheckPlaceholders(program, message, room) ||
      !CheckPlaceholders(arguments, message, room)) {
    return 0;
  }
  if (!StartsFull(program, uninstall)) {
    return CopyText(message, room,
                    uninstall ? "PROGRAM must be a full path, such as "
                                "{app}\\SETUP.EXE ({tmp} is made empty at "
                                "uninstall)"
                              : "PROGRAM must be a full path, such as "
                                "{app}\\SETUP.EXE") &&
           0;
  }
  // StartsFull has passed, so program holds at least two characters and n - 1 is a valid index.
  uint32_t n = TextLength(program);
  if (program[n - 1] == '\\') {
    return CopyText(message, room, "PROGRAM names no file") && 0;
  }
  if (HasParentStep(program) || HasParentStep(arguments)) {
    return CopyText(message, room, "\"..\" in a path") && 0;
  }
  return CopyText(entry->program, sizeof entry->program, program) &&
         CopyText(entry->arguments, sizeof entry->arguments, arguments);
}

int RunCommandLine(const char* program, const char* arguments, char* line,
                   uint32_t room) {
  return arguments[0] ? FormatText(line, room, "\"%s\" %s", program, arguments)
                      : FormatText(line, room, "\"%s\"", program);
}

void ProgramFolder(const char* program, char* folder, uint32_t room) {
  CopyText(folder, room, program);
  uint32_t n = TextLength(folder);
  while (n > 0 && folder[n - 1] != '\\' && folder[n - 1] != '/') --n;
  // A root keeps its backslash: "C:\".
  folder[n > 3 ? n - 1 : n] = '\0';
}
