#include "engine/engine_command_line.h"

#include "diskloom_version.h"
#include "installer/install_text.h"

namespace {

int IsBlank(char c) { return c == ' ' || c == '\t'; }

// The length of the option keyword at text ("/S", "/D=", "/LOG=",
// "/NOICONS"), 0 when there is none. /S and /NOICONS must end where the word
// ends.
unsigned OptionKeyword(const char* text) {
  if (text[0] != '/') return 0;
  if (SamePrefixNoCase(text, "/NOICONS", 8) &&
      (text[8] == '\0' || IsBlank(text[8]))) {
    return 8;
  }
  if (UpperAscii(text[1]) == 'S' && (text[2] == '\0' || IsBlank(text[2])))
    return 2;
  if (UpperAscii(text[1]) == 'D' && text[2] == '=') return 3;
  if (SamePrefixNoCase(text, "/LOG=", 5)) return 5;
  return 0;
}

// The options start at the first keyword that begins the text or follows a
// blank.
const char* FindOptions(const char* text) {
  if (OptionKeyword(text)) return text;
  for (const char* p = text; *p; ++p) {
    if (IsBlank(*p) && OptionKeyword(p + 1)) return p + 1;
  }
  return nullptr;
}

// Copies text[0..n) without surrounding blanks and quotes.
int CopyValue(char* destination, unsigned room, const char* text, unsigned n) {
  while (n > 0 && IsBlank(*text)) ++text, --n;
  while (n > 0 && IsBlank(text[n - 1])) --n;
  if (n >= 2 && text[0] == '"' && text[n - 1] == '"') ++text, n -= 2;
  if (n + 1 > room) return 0;
  CopyBytes(destination, text, n);
  destination[n] = '\0';
  return 1;
}

// "D:\Setup\" -> "D:\Setup"; a drive's root keeps its backslash ("C:\"),
// since "C:" alone means the working folder of drive C.
void DropTrailingSeparator(char* path) {
  unsigned n = TextLength(path);
  while (n > 1 && (path[n - 1] == '\\' || path[n - 1] == '/') &&
         path[n - 2] != ':') {
    path[--n] = '\0';
  }
}

}  // namespace

const char* SkipProgramName(const char* commandLine) {
  const char* p = commandLine;
  while (IsBlank(*p)) ++p;
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p && !IsBlank(*p)) ++p;
  }
  while (IsBlank(*p)) ++p;
  return p;
}

int ParseEngineArguments(const char* arguments, EngineOptions* options,
                         char* message, unsigned room) {
  options->folder[0] = options->target[0] = options->logPath[0] = '\0';
  options->silent = 0;
  options->noIcons = 0;
  message[0] = '\0';
  const char* optionsStart = FindOptions(arguments);
  // Known before anything can fail, so that a silent run reports silently.
  for (const char* p = optionsStart; p != nullptr; p = FindOptions(p + 1)) {
    if (OptionKeyword(p) == 2) options->silent = 1;
  }
  unsigned folderLength = optionsStart
                              ? static_cast<unsigned>(optionsStart - arguments)
                              : TextLength(arguments);
  if (!CopyValue(options->folder, sizeof options->folder, arguments,
                 folderLength)) {
    CopyText(message, room, "the disk 1 folder is too long");
    return 0;
  }
  DropTrailingSeparator(options->folder);
  if (options->folder[0] == '\0') {
    CopyText(message, room,
             "_install.ovr (" DISKLOOM_PRODUCT_NAME ") " DISKLOOM_VERSION
             "; usage: _install.ovr FOLDER [/S] [/D=TARGET] [/LOG=FILE] [/NOICONS]");
    return 0;
  }
  for (const char* p = optionsStart; p != nullptr;) {
    unsigned keyword = OptionKeyword(p);
    const char* value = p + keyword;
    const char* next = FindOptions(value);
    unsigned n = next ? static_cast<unsigned>(next - value) : TextLength(value);
    int fits = 1;
    if (keyword == 2 || keyword == 8) {
      if (keyword == 2) options->silent = 1;
      if (keyword == 8) options->noIcons = 1;
      while (n > 0 && IsBlank(value[n - 1])) --n;
      while (n > 0 && IsBlank(*value)) ++value, --n;
      if (n != 0) {
        FormatText(message, room, "unknown argument after %s: %s",
                   keyword == 2 ? "/S" : "/NOICONS", value);
        return 0;
      }
    } else if (keyword == 3) {
      fits = CopyValue(options->target, sizeof options->target, value, n);
      DropTrailingSeparator(options->target);
    } else {
      fits = CopyValue(options->logPath, sizeof options->logPath, value, n);
    }
    if (!fits) {
      CopyText(message, room,
               keyword == 3 ? "the /D= folder is too long"
                            : "the /LOG= path is too long");
      return 0;
    }
    if ((keyword == 3 && !options->target[0]) ||
        (keyword == 5 && !options->logPath[0])) {
      CopyText(message, room,
               keyword == 3 ? "/D= names no folder" : "/LOG= names no file");
      return 0;
    }
    p = next;
  }
  return 1;
}
