/*
 * Turns the split fields of one [IniFiles] line into an IniEntry and refuses what the INI format
 * or the uninstall log could not hold. ReadIniLine fills entry as it goes, so entry is usable only
 * when it returns 1.
 */
#include "installer/ini_section.h"

#include "installer/install_text.h"
#include "platform/profile.h"

namespace {

int Holds(const char* text, char c) {
  for (; *text; ++text) {
    if (*text == c) return 1;
  }
  return 0;
}

}  // namespace

// Asked of the expanded path before the install, and again by the uninstaller of each path it is
// about to act on.
int IniFileAllowed(const char* path) { return IsFullFieldPath(path); }

int ReadIniLine(const SectionFields& fields, IniEntry* entry, char* message,
                uint32_t room) {
  FillBytes(entry, 0, sizeof *entry);
  if (fields.count < 4 || fields.count > 5) {
    CopyText(message, room,
             "an [IniFiles] line is FILE, SECTION, KEY, VALUE[, FLAGS]");
    return 0;
  }
  if (fields.count == 5) {
    char word[kSectionFieldRoom];
    const char* p = fields.field[4];
    while (*p) {
      uint32_t n = 0;
      while (*p == ' ' || *p == '\t') ++p;
      while (*p && *p != ' ' && *p != '\t') word[n++] = *p++;
      word[n] = '\0';
      // Trailing blanks leave an empty word, which ends the list instead of counting as an unknown
      // flag.
      if (n == 0) break;
      if (SameTextNoCase(word, "keep")) {
        entry->flags |= kIniKeep;
      } else if (SameTextNoCase(word, "deletekey")) {
        entry->flags |= kIniDeleteKey;
      } else if (SameTextNoCase(word, "deletesection")) {
        entry->flags |= kIniDeleteSection;
      } else {
        FormatText(message, room, "unknown flag \"%s\"", word);
        return 0;
      }
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (!CheckPlaceholders(fields.field[i], message, room)) return 0;
  }
  CopyText(entry->file, sizeof entry->file, fields.field[0]);
  CopyText(entry->section, sizeof entry->section, fields.field[1]);
  CopyText(entry->key, sizeof entry->key, fields.field[2]);
  CopyText(entry->value, sizeof entry->value, fields.field[3]);
  if (!entry->file[0] || HasParentStep(entry->file) ||
      HasParentStep(entry->value)) {
    CopyText(message, room, "no FILE, or \"..\" in a path");
    return 0;
  }
  // The first "]" ends the section, both in the file's header and in the SECTION]KEY text of the
  // journal and log; the key may hold one.
  if (!entry->section[0] || Holds(entry->section, ']')) {
    CopyText(message, room, "the SECTION is empty or holds \"]\"");
    return 0;
  }
  // In an INI file "=" ends the key, ";" starts a comment and "[" a section header, so such a key
  // could not be found again.
  if (!entry->key[0] || Holds(entry->key, '=') || entry->key[0] == ';' ||
      entry->key[0] == '[') {
    CopyText(message, room,
             "the KEY is empty, holds \"=\" or starts with \";\" or \"[\"");
    return 0;
  }
  // The uninstall log keeps them together in one field.
  if (TextLength(entry->section) + TextLength(entry->key) + 2 > kPathRoom) {
    CopyText(message, room, "the SECTION and KEY are too long together");
    return 0;
  }
  if (TextLength(entry->value) + 1 >= kProfileValueRoom) {
    CopyText(message, room, "the VALUE is longer than 255 characters");
    return 0;
  }
  return 1;
}
