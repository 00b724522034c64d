/*
 * Parses a [Registry] line into a RegistryEntry and holds the rules on which keys may be written
 * and how a value becomes bytes. ReadRegistryLine looks up root, type and flags in tables, copies
 * the other fields unexpanded and makes a trial conversion of dword and binary values.
 * RegistryKeyAllowed and RegistryDataOf are used again on the expanded fields before anything is
 * written, and the key rule once more at uninstall, so a change to either reaches beyond this
 * parser.
 */
#include "installer/registry_section.h"

#include "installer/install_text.h"

namespace {

struct Named {
  const char* name;
  uint32_t value;
};

// The calls of Find give the table lengths as plain numbers (3, 5 and 3); a new row needs its
// number raised too.
const Named kRoots[] = {{"HKLM", kRegistryMachine},
                        {"HKCU", kRegistryUser},
                        {"HKCR", kRegistryClasses}};
const Named kTypes[] = {{"string", kRegistryString},
                        {"expand", kRegistryExpandString},
                        {"dword", kRegistryDword},
                        {"binary", kRegistryBinary},
                        {"none", kRegistryKeyOnly}};
const Named kFlags[] = {{"keep", kRegistryKeep},
                        {"deletevalue", kRegistryDeleteValue},
                        {"deletekey", kRegistryDeleteKey}};

int Find(const Named* table, int count, const char* name, uint32_t* value) {
  for (int i = 0; i < count; ++i) {
    if (SameTextNoCase(table[i].name, name)) {
      *value = table[i].value;
      return 1;
    }
  }
  return 0;
}

// Gives -1 for anything else, the ending zero included.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = UpperAscii(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0x1F" is read in base 16: 1, then 1 * 16 + 15 = 31. "1F" fails, because F is 15 and base 10
// allows digits below 10. Signs and blanks fail as well.
int ParseDword(const char* text, uint32_t* value) {
  uint64_t v = 0;
  int base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  // Refuses both an empty text and a bare "0x".
  if (!*text) return 0;
  for (; *text; ++text) {
    int digit = HexValue(*text);
    if (digit < 0 || digit >= base) return 0;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (v > 0xFFFFFFFFu) return 0;
  }
  *value = static_cast<uint32_t>(v);
  return 1;
}

// "SYSTEM" or "SYSTEM\..." in any case.
int IsBelow(const char* key, const char* prefix) {
  uint32_t n = TextLength(prefix);
  // The character after the prefix decides: "SYSTEM32" begins like "SYSTEM" but is another key.
  return SamePrefixNoCase(key, prefix, n) && (key[n] == '\0' || key[n] == '\\');
}

// Refuses an empty key and a leading, doubled or trailing backslash. MakeKeys cuts the key at each
// backslash and relies on no part being empty.
int KeyWellFormed(const char* key) {
  if (!key[0] || key[0] == '\\') return 0;
  for (const char* p = key; *p; ++p) {
    if (p[0] == '\\' && (p[1] == '\\' || p[1] == '\0')) return 0;
  }
  return 1;
}

}  // namespace

int RegistryKeyAllowed(int32_t root, const char* key) {
  if (!KeyWellFormed(key) || HasParentStep(key)) return 0;
  // Only HKLM has closed branches; for the other roots a well-formed key is enough.
  return root != kRegistryMachine ||
         (!IsBelow(key, "SYSTEM") &&
          !IsBelow(key, "SOFTWARE\\Microsoft\\Windows NT"));
}

int RegistryDataOf(uint32_t type, const char* value, uint8_t* data,
                   uint32_t room, uint32_t* size) {
  if (type == kRegistryDword) {
    uint32_t v = 0;
    if (room < 4 || !ParseDword(value, &v)) return 0;
    // Lowest byte first, as Windows stores a REG_DWORD: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i) data[i] = static_cast<uint8_t>(v >> (8 * i));
    *size = 4;
    return 1;
  }
  if (type == kRegistryBinary) {
    uint32_t n = 0;
    for (const char* p = value; *p;) {
      // Blanks may stand between pairs, not inside one: "0A ff" gives 10 and 255, while "0 A"
      // fails because the blank is taken for the low digit.
      if (*p == ' ') {
        ++p;
        continue;
      }
      // An odd digit at the end leaves low at -1 and fails, so p += 2 never steps over the ending
      // zero.
      int high = HexValue(p[0]), low = p[1] ? HexValue(p[1]) : -1;
      if (high < 0 || low < 0 || n >= room) return 0;
      data[n++] = static_cast<uint8_t>(high * 16 + low);
      p += 2;
    }
    *size = n;
    return 1;
  }
  // The ending zero is stored and counted: "abc" has size 4.
  uint32_t n = TextLength(value);
  if (n + 1 > room) return 0;
  CopyBytes(data, value, n + 1);
  *size = n + 1;
  return 1;
}

int ReadRegistryLine(const SectionFields& fields, RegistryEntry* entry,
                     char* message, uint32_t room) {
  FillBytes(entry, 0, sizeof *entry);
  if (fields.count < 5 || fields.count > 6) {
    CopyText(message, room,
             "a [Registry] line is ROOT, KEY, NAME, TYPE, VALUE[, FLAGS]");
    return 0;
  }
  uint32_t root = 0;
  if (!Find(kRoots, 3, fields.field[0], &root)) {
    FormatText(message, room, "unknown root \"%s\" (HKLM, HKCU or HKCR)",
               fields.field[0]);
    return 0;
  }
  entry->root = static_cast<int32_t>(root);
  if (!Find(kTypes, 5, fields.field[3], &entry->type)) {
    FormatText(message, room,
               "unknown type \"%s\" (string, expand, dword, binary, none)",
               fields.field[3]);
    return 0;
  }
  if (fields.count == 6) {
    // Flags are words with blanks between.
    char word[kSectionFieldRoom];
    const char* p = fields.field[5];
    while (*p) {
      uint32_t n = 0;
      while (*p == ' ' || *p == '\t') ++p;
      while (*p && *p != ' ' && *p != '\t') word[n++] = *p++;
      word[n] = '\0';
      uint32_t flag = 0;
      // Only blanks were left at the end of the field, which is no error.
      if (n == 0) break;
      if (!Find(kFlags, 3, word, &flag)) {
        FormatText(message, room, "unknown flag \"%s\"", word);
        return 0;
      }
      entry->flags |= flag;
    }
  }
  for (int i = 1; i < 5; ++i) {
    if (!CheckPlaceholders(fields.field[i], message, room)) return 0;
  }
  CopyText(entry->key, sizeof entry->key, fields.field[1]);
  CopyText(entry->name, sizeof entry->name, fields.field[2]);
  CopyText(entry->value, sizeof entry->value, fields.field[4]);
  if (!RegistryKeyAllowed(entry->root, entry->key)) {
    FormatText(message, room, "the key \"%s\" may not be written", entry->key);
    return 0;
  }
  // Holds for every type, so a plain string value with a ".." step is refused too.
  if (HasParentStep(entry->name) || HasParentStep(entry->value)) {
    CopyText(message, room, "\"..\" in a path");
    return 0;
  }
  // Filled only to see whether the value parses, then dropped; Prepare converts again after
  // expansion. Strings are not tried here, as their length may still change.
  uint8_t data[kRegistryDataRoom];
  uint32_t size = 0;
  if (entry->type == kRegistryKeyOnly) {
    if (entry->value[0] || entry->name[0]) {
      CopyText(message, room, "a \"none\" line has no NAME and no VALUE");
      return 0;
    }
  } else if ((entry->type == kRegistryDword ||
              entry->type == kRegistryBinary) &&
             !RegistryDataOf(entry->type, entry->value, data, sizeof data,
                             &size)) {
    FormatText(message, room, "the value \"%s\" is not a %s", entry->value,
               entry->type == kRegistryDword ? "dword" : "list of hex bytes");
    return 0;
  }
  return 1;
}
