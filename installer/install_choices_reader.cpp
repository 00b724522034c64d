/*
 * Turns the lines of two setup.ini sections into an InstallChoices, or into a message that names
 * the section, the line and the reason. Each line is split into fields by SplitLine, checked field
 * by field, and stored only when every check has passed. The type lines have to be read before the
 * component lines, because a component keeps its types as bits numbered by their place in
 * choices->types.
 */
#include "installer/install_choices_reader.h"

#include "installer/install_text.h"

namespace {

constexpr uint32_t kLineRoom = 512;
constexpr int kMaxFields = 4;

int IsBlank(char c) { return c == ' ' || c == '\t'; }

int IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The line without its comment, split at commas into fields with the
// blanks around each dropped. The field count, or -1 for a line too long
// or with too many fields; 0 for a line to skip.
int SplitLine(const char* text, char* copy, char** fields) {
  uint32_t n = 0;
  while (IsBlank(*text)) ++text;
  if (*text == ';' || *text == '\0' || *text == '\r' || *text == '\n') return 0;
  for (; text[n] && text[n] != '\r' && text[n] != '\n'; ++n) {
    // A ';' begins a comment only after a blank, so "a;b" stays whole while "full, Everything ;
    // note" is cut to "full, Everything ".
    if (text[n] == ';' && n > 0 && IsBlank(text[n - 1])) break;
    // One byte is kept for the closing zero, so the longest text taken is 511 bytes.
    if (n + 1 >= kLineRoom) return -1;
    copy[n] = text[n];
  }
  copy[n] = '\0';
  int count = 0;
  char* start = copy;
  for (char* p = copy;; ++p) {
    if (*p == ',' || *p == '\0') {
      int last = *p == '\0';
      // fields has room for kMaxFields pointers; a fifth field is refused before it could be
      // stored.
      if (count == kMaxFields) return -1;
      *p = '\0';
      while (IsBlank(*start)) ++start;
      char* end = p;
      while (end > start && IsBlank(end[-1])) *--end = '\0';
      // The fields point into copy, so they last only as long as the caller's buffer.
      fields[count++] = start;
      if (last) break;
      start = p + 1;
    }
  }
  return count;
}

// Returns 0 so that a reader can end with "return Refuse(...)". The text in what is put straight
// after why, which is why some reasons end in a colon or a blank.
int Refuse(char* message, uint32_t room, const char* section, int line,
           const char* why, const char* what) {
  FormatText(message, room, "setup.ini [%s] line %d: %s%s", section, line, why,
             what);
  return 0;
}

// Checks a NAME field; "" when it is good, else why not.
const char* NameProblem(const char* name) {
  uint32_t n = TextLength(name);
  if (n == 0) return "the name is missing";
  if (n >= kChoiceNameRoom) return "the name is longer than 31 characters: ";
  for (uint32_t i = 0; i < n; ++i) {
    if (!IsNameCharacter(name[i]))
      return "a name holds only letters, digits, _ and -: ";
  }
  return "";
}

const char* DescriptionProblem(const char* text) {
  uint32_t n = TextLength(text);
  if (n == 0) return "the description is missing";
  if (n >= kChoiceTextRoom)
    return "the description is longer than 127 characters";
  return "";
}

// Takes a length because the words of a TYPES field are not ended by a zero. The lengths must be
// equal as well as the bytes, or "full" would be found for the word "ful".
int FindTypeNamed(const InstallChoices& choices, const char* name,
                  uint32_t length) {
  for (int t = 0; t < choices.typeCount; ++t) {
    const char* known = choices.types[t].name;
    if (TextLength(known) == length && SamePrefixNoCase(known, name, length))
      return t;
  }
  return -1;
}

// A pattern's tree must be one of the set's; no part may be empty or lead
// upwards.
int PatternIsGood(const char* pattern, uint32_t length) {
  static const char* const kTrees[] = {"root\\", "system\\", "ntsys32\\"};
  int tree = 0;
  for (const char* known : kTrees) {
    uint32_t n = TextLength(known);
    // The length must exceed that of the tree's prefix, so "root\" alone, with nothing below it,
    // is no pattern.
    if (length > n && SamePrefixNoCase(pattern, known, n)) tree = 1;
  }
  if (!tree) return 0;
  uint32_t partStart = 0;
  // Runs one step past the last byte so that the final part is checked like the others. The test
  // for i == length comes first, so the byte after the pattern is not taken as part of it.
  for (uint32_t i = 0; i <= length; ++i) {
    if (i == length || pattern[i] == '\\') {
      uint32_t part = i - partStart;
      // Catches a doubled backslash, and one at the end of the pattern.
      if (part == 0) return 0;
      // Refuses "." and ".." as whole parts: in "root\..\X" the second part has length 2 and two
      // dots. A longer part such as "..." or a name such as ".a" passes this test.
      if (part <= 2 && pattern[partStart] == '.' &&
          (part == 1 || pattern[partStart + 1] == '.'))
        return 0;
      partStart = i + 1;
    } else if (pattern[i] == '/' || pattern[i] == ':') {
      return 0;
    }
  }
  return 1;
}

}  // namespace

int ReadTypeLine(const char* text, int line, InstallChoices* choices,
                 char* message, uint32_t room) {
  char copy[kLineRoom];
  char* fields[kMaxFields];
  int count = SplitLine(text, copy, fields);
  if (count == 0) return 1;
  // SplitLine's -1, for a line too long or with too many fields, falls under count < 2 and gets
  // the same message.
  if (count < 2 || count > 3)
    return Refuse(message, room, "Types", line,
                  "wanted NAME, DESCRIPTION[, custom]", "");
  const char* problem = NameProblem(fields[0]);
  if (problem[0])
    return Refuse(message, room, "Types", line, problem, fields[0]);
  problem = DescriptionProblem(fields[1]);
  if (problem[0]) return Refuse(message, room, "Types", line, problem, "");
  int custom = count == 3;
  if (custom && !SameTextNoCase(fields[2], "custom"))
    return Refuse(message, room, "Types", line,
                  "the third field can only be custom, not ", fields[2]);
  if (FindTypeNamed(*choices, fields[0], TextLength(fields[0])) >= 0)
    return Refuse(message, room, "Types", line, "a second type named ",
                  fields[0]);
  if (choices->typeCount == kMaxInstallTypes)
    return Refuse(message, room, "Types", line, "more than 4 types", "");
  // Looks for an earlier custom type only when this line is custom itself.
  for (int t = 0; custom && t < choices->typeCount; ++t) {
    if (choices->types[t].custom)
      return Refuse(message, room, "Types", line,
                    "a second custom type: ", fields[0]);
  }
  // Nothing in choices is touched before this point, so a refused line leaves it as it was. The
  // count was checked against kMaxInstallTypes above, which keeps the index in range.
  InstallType& type = choices->types[choices->typeCount++];
  CopyText(type.name, sizeof type.name, fields[0]);
  CopyText(type.description, sizeof type.description, fields[1]);
  type.custom = custom;
  return 1;
}

int ReadComponentLine(const char* text, int line, InstallChoices* choices,
                      char* message, uint32_t room) {
  char copy[kLineRoom];
  char* fields[kMaxFields];
  int count = SplitLine(text, copy, fields);
  if (count == 0) return 1;
  // This also covers SplitLine's -1.
  if (count != 4)
    return Refuse(message, room, "Components", line,
                  "wanted NAME, DESCRIPTION, TYPES, PATTERNS", "");
  const char* problem = NameProblem(fields[0]);
  if (problem[0])
    return Refuse(message, room, "Components", line, problem, fields[0]);
  problem = DescriptionProblem(fields[1]);
  if (problem[0]) return Refuse(message, room, "Components", line, problem, "");
  for (int c = 0; c < choices->componentCount; ++c) {
    if (SameTextNoCase(choices->components[c].name, fields[0]))
      return Refuse(message, room, "Components", line,
                    "a second component named ", fields[0]);
  }
  if (choices->componentCount == kMaxComponents)
    return Refuse(message, room, "Components", line, "more than 6 components",
                  "");
  // Stays 0 when the TYPES field is empty, which is allowed: the component then belongs to no type
  // by itself.
  uint32_t types = 0;
  for (const char* p = fields[2]; *p;) {
    if (IsBlank(*p)) {
      ++p;
      continue;
    }
    uint32_t n = 0;
    while (p[n] && !IsBlank(p[n])) ++n;
    int t = FindTypeNamed(*choices, p, n);
    if (t < 0) {
      // A word that does not fit is left out of the message instead of being cut.
      char name[kChoiceNameRoom] = "";
      if (n < sizeof name) {
        CopyBytes(name, p, n);
        name[n] = '\0';
      }
      return Refuse(message, room, "Components", line, "no type is named ",
                    name);
    }
    // With the types typical, compact and full in that order, "typical full" gives bits 0 and 2,
    // so 5. A type named twice sets the same bit again and does no harm.
    types |= 1u << t;
    p += n;
  }
  int patterns = 0;
  for (const char* p = fields[3]; *p;) {
    if (IsBlank(*p)) {
      ++p;
      continue;
    }
    uint32_t n = 0;
    while (p[n] && !IsBlank(p[n])) ++n;
    if (!PatternIsGood(p, n))
      return Refuse(message, room, "Components", line,
                    "a pattern names a tree (root, system, ntsys32) and what "
                    "is below it: ",
                    p);
    ++patterns;
    p += n;
  }
  if (patterns == 0)
    return Refuse(message, room, "Components", line, "no pattern is given", "");
  // The patterns are kept as written, blanks between them included, so the limit is on the whole
  // field and not on a single pattern.
  if (TextLength(fields[3]) >= kPatternsRoom)
    return Refuse(message, room, "Components", line,
                  "the patterns are longer than 255 characters", "");
  Component& component = choices->components[choices->componentCount++];
  CopyText(component.name, sizeof component.name, fields[0]);
  CopyText(component.description, sizeof component.description, fields[1]);
  component.types = types;
  CopyText(component.patterns, sizeof component.patterns, fields[3]);
  return 1;
}

int ReadInstallChoices(const char* typesList, const char* componentsList,
                       InstallChoices* choices, char* message, uint32_t room) {
  // The counts must start at 0, since the line readers append at them and search the entries below
  // them.
  FillBytes(choices, 0, sizeof *choices);
  int line = 0;
  for (const char* p = typesList; *p; p += TextLength(p) + 1) {
    // The number counts the entries of the list, skipped ones included, and starts again for the
    // second section. The first bad line ends the reading, with the lines before it already in
    // choices.
    if (!ReadTypeLine(p, ++line, choices, message, room)) return 0;
  }
  line = 0;
  for (const char* p = componentsList; *p; p += TextLength(p) + 1) {
    if (!ReadComponentLine(p, ++line, choices, message, room)) return 0;
  }
  // Both sections absent is good and leaves both counts at 0; only one without the other is
  // refused.
  if (choices->typeCount == 0 && choices->componentCount > 0) {
    CopyText(message, room, "setup.ini has [Components] but no [Types]");
    return 0;
  }
  if (choices->typeCount > 0 && choices->componentCount == 0) {
    CopyText(message, room, "setup.ini has [Types] but no [Components]");
    return 0;
  }
  return 1;
}
