/*
 * Splits the engine's command line into the disk 1 folder and its options. FindOptions locates
 * keywords at the start of a word, and the text up to the next keyword belongs to the one before,
 * so folders and values may hold blanks without quotes. ParseEngineArguments goes over the options
 * twice, first for /S alone and then for everything, and stops at the first error with a message.
 * SkipProgramName gives it the text it expects, without the program's own name.
 */
#include "engine/engine_command_line.h"

#include "diskloom_version.h"
#include "installer/install_text.h"

namespace {

int IsBlank(char c) { return c == ' ' || c == '\t'; }

// The options, each a keyword of its own length: a flag ends where its word
// ends, a value follows its '='.
struct OptionWord {
  const char* keyword;
  unsigned length;
  int flag;
};
// The order matters: ParseEngineArguments tests the flags as 0, 1 and 2 and uses option - 3 as the
// index into its tables of values and messages. A new entry means changing those too.
const OptionWord kOptions[] = {
    {"/S", 2, 1},
    {"/NOICONS", 8, 1},
    {"/ACCEPT", 7, 1},
    {"/D=", 3, 0},
    {"/LOG=", 5, 0},
    {"/TYPE=", 6, 0},
    {"/COMPONENTS=", 12, 0},
    {"/LANG=", 6, 0},
};
const int kOptionCount = sizeof kOptions / sizeof kOptions[0];

// The option whose keyword is at text, -1 when there is none.
int OptionAt(const char* text) {
  if (text[0] != '/') return -1;
  for (int i = 0; i < kOptionCount; ++i) {
    const OptionWord& o = kOptions[i];
    if (!SamePrefixNoCase(text, o.keyword, o.length)) continue;
    // A flag must end at a blank or the end of the text, so "/SETUP" is not taken for "/S". A
    // keyword with a value already ends in '='.
    if (!o.flag || text[o.length] == '\0' || IsBlank(text[o.length])) return i;
  }
  return -1;
}

// The length of the option keyword at text, 0 when there is none.
unsigned OptionKeyword(const char* text) {
  int option = OptionAt(text);
  return option < 0 ? 0 : kOptions[option].length;
}

// The options start at the first keyword that begins the text or follows a
// blank.
const char* FindOptions(const char* text) {
  // The start of the text counts as the start of a word. In "/D=/S" the value therefore begins
  // with a keyword, is empty, and is refused as naming no folder.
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
  // Quotes go after the outer blanks, so blanks inside the quotes stay. A quote on one side only
  // is kept as text.
  if (n >= 2 && text[0] == '"' && text[n - 1] == '"') ++text, n -= 2;
  // The terminator needs a byte too: a room of 8 takes 7 characters.
  if (n + 1 > room) return 0;
  CopyBytes(destination, text, n);
  destination[n] = '\0';
  return 1;
}

// "D:\Setup\" -> "D:\Setup"; a drive's root keeps its backslash ("C:\"),
// since "C:" alone means the working folder of drive C.
void DropTrailingSeparator(char* path) {
  unsigned n = TextLength(path);
  // "C:\" stops at the colon test, and n > 1 keeps a lone "\" from becoming empty.
  while (n > 1 && (path[n - 1] == '\\' || path[n - 1] == '/') &&
         path[n - 2] != ':') {
    path[--n] = '\0';
  }
}

}  // namespace

// Returns a pointer into commandLine, not a copy. A quoted name without its closing quote runs to
// the end, which leaves an empty string.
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
  // Zeroing makes every option that is not given read as "" or 0, also after an early return.
  FillBytes(options, 0, sizeof *options);
  message[0] = '\0';
  const char* optionsStart = FindOptions(arguments);
  // Known before anything can fail, so that a silent run reports silently.
  for (const char* p = optionsStart; p != nullptr; p = FindOptions(p + 1)) {
    if (OptionAt(p) == 0) options->silent = 1;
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
    CopyText(
        message, room,
        "_install.ovr (" DISKLOOM_PRODUCT_NAME ") " DISKLOOM_VERSION
        "; usage: _install.ovr FOLDER [/S] [/D=TARGET] [/LOG=FILE] [/NOICONS] "
        "[/ACCEPT] [/TYPE=NAME] [/COMPONENTS=NAME,...] [/LANG=XX]");
    return 0;
  }
  for (const char* p = optionsStart; p != nullptr;) {
    // p always comes from FindOptions, so OptionAt finds a keyword here and never gives -1.
    int option = OptionAt(p);
    const OptionWord& word = kOptions[option];
    const char* value = p + word.length;
    // The value runs up to the next keyword: "/D=C:\My App /S" gives the target "C:\My App". An
    // option given twice keeps its last value.
    const char* next = FindOptions(value);
    unsigned n = next ? static_cast<unsigned>(next - value) : TextLength(value);
    if (word.flag) {
      if (option == 0) options->silent = 1;
      if (option == 1) options->noIcons = 1;
      if (option == 2) options->accept = 1;
      while (n > 0 && IsBlank(value[n - 1])) --n;
      while (n > 0 && IsBlank(*value)) ++value, --n;
      // Text between a flag and the next keyword belongs to no option, so "/S extra" is refused.
      if (n != 0) {
        FormatText(message, room, "unknown argument after %s: %s", word.keyword,
                   value);
        return 0;
      }
      p = next;
      continue;
    }
    struct Value {
      char* text;
      unsigned room;
    } values[] = {
        {options->target, sizeof options->target},
        {options->logPath, sizeof options->logPath},
        {options->typeName, sizeof options->typeName},
        {options->componentList, sizeof options->componentList},
        {options->language, sizeof options->language},
    };
    // The five entries follow kOptions from /D= at 3 to /LANG= at 7, as do both message tables.
    const Value& into = values[option - 3];
    static const char* const kTooLong[] = {
        "the /D= folder is too long", "the /LOG= path is too long",
        "the /TYPE= name is too long", "the /COMPONENTS= list is too long",
        "the /LANG= language is too long"};
    static const char* const kEmpty[] = {
        "/D= names no folder", "/LOG= names no file", "/TYPE= names no type",
        "/COMPONENTS= names no component", "/LANG= names no language"};
    if (!CopyValue(into.text, into.room, value, n)) {
      CopyText(message, room, kTooLong[option - 3]);
      return 0;
    }
    if (option == 3) DropTrailingSeparator(options->target);
    // Tested after the quotes are gone, so /LOG="" is refused like a bare /LOG=.
    if (!into.text[0]) {
      CopyText(message, room, kEmpty[option - 3]);
      return 0;
    }
    p = next;
  }
  return 1;
}
