/*
 * Writes the old state of registry keys and values as text, and reads that text back to undo them.
 * Journal records and uninstall entries both name a key by a place, the root's number, a colon and
 * the key. On rollback the Undo functions work from the journal, a value together with the
 * old-byte records just before it. For the uninstall log the Lines functions turn the same records
 * into lines, the Parse functions read lines into entries, and the Reverse functions act on those,
 * after checking that the key may be touched and what it holds now.
 */
#include "installer/registry_undo.h"

#include "installer/checksum.h"
#include "installer/install_observer.h"
#include "installer/install_text.h"
#include "installer/journal_record.h"
#include "installer/registry_section.h"
#include "installer/uninstall_line.h"
#include "support/record_array.h"

namespace {

const char kHex[] = "0123456789abcdef";

// Takes lower case only, which is what RegistryOldPart writes. The ending zero gives -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A decimal number ending at stop; 0 when there is none.
int ReadNumber(const char** text, char stop, uint32_t* value) {
  const char* p = *text;
  uint64_t v = 0;
  if (*p < '0' || *p > '9') return 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > 0xFFFFFFFFu) return 0;
  }
  // The stop character must follow the last digit at once. *text and *value change only on
  // success.
  if (*p != stop) return 0;
  *value = static_cast<uint32_t>(v);
  *text = p + 1;
  return 1;
}

// The parts of a kRegistryValue's kept text.
struct ValueRecord {
  int32_t root;
  // key and name point into the JournalRecord's own text, so the record must outlive this struct.
  const char* key;
  uint32_t flags;
  // 0 when there was no value before the install; type and size are then 0 too.
  int existed;
  uint32_t type;
  uint32_t size;
  const char* name;
};

// Reads back what RegistryOldState wrote. "2:-:Path" is flags 2, no old value, name Path;
// "0:1.12:Path" is flags 0 and an old value of type 1 with 12 bytes.
int ReadValueRecord(const JournalRecord& record, ValueRecord* value) {
  if (!SplitRegistryPlace(record.path, &value->root, &value->key)) return 0;
  const char* p = record.kept;
  value->existed = 0;
  value->type = value->size = 0;
  if (!ReadNumber(&p, ':', &value->flags)) return 0;
  if (p[0] == '-' && p[1] == ':') {
    p += 2;
  } else {
    // Refusing a size above kRegistryValueMax here bounds the loop in UndoRegistryValue, which
    // collects bytes up to this size.
    if (!ReadNumber(&p, '.', &value->type) ||
        !ReadNumber(&p, ':', &value->size) || value->size > kRegistryValueMax) {
      return 0;
    }
    value->existed = 1;
  }
  // The name comes last and runs to the end of the text, so it may hold colons itself, or be empty
  // for the default value.
  value->name = p;
  return 1;
}

// "<ROOT>,"<key>"" at text, into entry->path as a place; *end after it.
int ParsePlace(const char* text, UninstallEntry* entry, const char** end) {
  int32_t root = 0;
  for (int32_t r = kRegistryMachine; r <= kRegistryClasses; ++r) {
    const char* name = RegistryRootName(r);
    // Every root name has four letters, so the comma must stand at index 4. Only after that match
    // is root set and text[5] looked at, which keeps the reads inside a short text.
    if (SamePrefixNoCase(text, name, 4) && text[4] == ',') root = r;
  }
  if (!root || text[5] != '"') return 0;
  const char* key = text + 6;
  const char* close = key;
  while (*close && *close != '"') ++close;
  // Refuses a missing closing quote and an empty key.
  if (*close != '"' || close == key) return 0;
  char buffer[kPathRoom];
  uint32_t n = static_cast<uint32_t>(close - key);
  if (n + 1 > sizeof buffer) return 0;
  // Copied out because RegistryPlaceOf needs the key to end in a zero, and here a quote follows
  // it.
  CopyBytes(buffer, key, n);
  buffer[n] = '\0';
  *end = close + 1;
  return RegistryPlaceOf(root, buffer, entry->path, sizeof entry->path);
}

// The value now at the entry's place matches what the install wrote.
int StillWritten(const UninstallEntry& entry, int* exists) {
  int32_t root = 0;
  const char* key = nullptr;
  RegistryValue value;
  *exists = 0;
  // After a 0, callers look at *exists: set means a value is there but is not the one written, 0
  // that none was found.
  if (!SplitRegistryPlace(entry.path, &root, &key) ||
      !ReadRegistryValue(root, key, entry.note, &value, exists) || !*exists) {
    return 0;
  }
  // Type and size are compared first, the checksum only when both agree.
  return value.type == entry.type && value.size == entry.size &&
         Crc32Of(value.bytes, value.size) == entry.crc;
}

// 1 when key lies at or below tree.
int AtOrBelow(const char* key, const char* tree) {
  // "Software\Tools" is not below "Software\Tool": after the shared letters comes an "s", neither
  // a backslash nor the end.
  uint32_t n = TextLength(tree);
  return SamePrefixNoCase(key, tree, n) && (key[n] == '\0' || key[n] == '\\');
}

// A key the uninstall log names may be one the installer would never write.
int MayTouch(const UninstallEntry& entry, int32_t* root, const char** key) {
  // *key points into entry.path, so the entry must outlive its use.
  return SplitRegistryPlace(entry.path, root, key) &&
         RegistryKeyAllowed(*root, *key);
}

// Shows the place as it stands, root number included, because the refusal may come from a place
// that does not split.
Reversal Refused(const char* path, char* text, uint32_t room) {
  FormatText(text, room,
             "kept the registry key %s: the installer never writes there",
             path);
  return Reversal::kKept;
}

// Writes the root and quoted key in the form ParsePlace reads. The regkey and regtree lines differ
// only in their prefix.
int PlaceLine(const char* prefix, const JournalRecord& record, char* lines,
              uint32_t room) {
  int32_t root = 0;
  const char* key = nullptr;
  return SplitRegistryPlace(record.path, &root, &key) &&
         FormatText(lines, room, "%s%s,\"%s\"\r\n", prefix,
                    RegistryRootName(root), key);
}

}  // namespace

int RegistryPlaceOf(int32_t root, const char* key, char* place, uint32_t room) {
  // Root 2 and key "Software\Tool" give "2:Software\Tool".
  return FormatText(place, room, "%d:%s", root, key);
}

// Nothing is copied: *key points into place and is good only as long as that text is.
int SplitRegistryPlace(const char* place, int32_t* root, const char** key) {
  // The tests run left to right, so a short place fails before anything past its zero is read. One
  // digit from 1 to 3 is accepted; another root would need a change here and in ParsePlace's loop.
  if (place[0] < '1' || place[0] > '3' || place[1] != ':' || !place[2]) {
    return 0;
  }
  *root = place[0] - '0';
  *key = place + 2;
  return 1;
}

// ParsePlace and ParseRegistryValueLine count on these names being four letters long. An unknown
// root gives an empty text.
const char* RegistryRootName(int32_t root) {
  switch (root) {
    case kRegistryMachine:
      return "HKLM";
    case kRegistryUser:
      return "HKCU";
    case kRegistryClasses:
      return "HKCR";
    default:
      return "";
  }
}

void DescribeRegistryValue(int32_t root, const char* key, const char* name,
                           char* text, uint32_t room) {
  FormatText(text, room, "%s\\%s\\%s", RegistryRootName(root), key,
             name[0] ? name : "(default)");
}

// The flags are kept along with the old state because RegistryValueLines decides by them what goes
// at uninstall. old is not read when existed is 0.
int RegistryOldState(uint32_t flags, const RegistryValue* old, int existed,
                     const char* name, char* kept, uint32_t room) {
  if (!existed) return FormatText(kept, room, "%u:-:%s", flags, name);
  return FormatText(kept, room, "%u:%u.%u:%s", flags, old->type, old->size,
                    name);
}

// Brings back the state before the install: a value that was not there is removed, any other is
// put together from its parts and written with its old type.
int UndoRegistryValue(const RecordArray& records, uint32_t i,
                      InstallObserver& observer) {
  JournalRecord record;
  records.GetRecord(&record, i);
  ValueRecord v;
  char line[kJournalPathRoom * 2];
  if (!ReadValueRecord(record, &v)) {
    FormatText(line, sizeof line, "rollback: a damaged registry record %s",
               record.path);
    observer.LogLine(line);
    return 0;
  }
  char described[kJournalPathRoom * 2];
  DescribeRegistryValue(v.root, v.key, v.name, described, sizeof described);
  if (!v.existed) {
    if (RemoveRegistryValue(v.root, v.key, v.name)) return 1;
    FormatText(line, sizeof line, "rollback: cannot remove %s", described);
    observer.LogLine(line);
    return 0;
  }
  // The old bytes stand in the records just before, in order.
  uint32_t parts = (v.size + kRegistryPartBytes - 1) / kRegistryPartBytes;
  RegistryValue old;
  old.type = v.type;
  old.size = 0;
  // i and parts are unsigned: with i = 2 and parts = 3 the index i - parts would wrap round, so
  // such a record is treated as unreadable.
  int readable = parts <= i;
  JournalRecord part;
  for (uint32_t p = 0; readable && p < parts; ++p) {
    // With i = 7 and three parts this reads records 4, 5 and 6, the order in which Apply wrote
    // them.
    records.GetRecord(&part, i - parts + p);
    readable = static_cast<JournalAction>(part.action) ==
               JournalAction::kRegistryOldPart;
    // Two digits make a byte. A lone last digit meets the ending zero, HexDigit gives -1, and
    // readable stops the loop before h[0] is read beyond the text.
    for (const char* h = part.kept; readable && h[0]; h += 2) {
      int high = HexDigit(h[0]), low = HexDigit(h[1]);
      readable = high >= 0 && low >= 0 && old.size < v.size;
      if (readable)
        old.bytes[old.size++] = static_cast<uint8_t>(high * 16 + low);
    }
  }
  // Too few bytes fail like too many: the value is then left as it is, not written in part.
  if (!readable || old.size != v.size) {
    FormatText(line, sizeof line,
               "rollback: the old bytes of %s are not in the journal",
               described);
    observer.LogLine(line);
    return 0;
  }
  if (WriteRegistryValue(v.root, v.key, v.name, old.type, old.bytes,
                         old.size)) {
    return 1;
  }
  FormatText(line, sizeof line, "rollback: cannot restore %s", described);
  observer.LogLine(line);
  return 0;
}

int RegistryOldPart(const RegistryValue& old, uint32_t part, char* kept,
                    uint32_t room) {
  // If a part held 100 bytes, part 2 of a 250-byte value would cover bytes 200 to 249; the last
  // part may be shorter than the others.
  uint32_t from = part * kRegistryPartBytes;
  uint32_t n = 0;
  for (uint32_t b = from; b < old.size && b < from + kRegistryPartBytes; ++b) {
    // Two digits and the ending zero must still fit.
    if (n + 3 > room) return 0;
    kept[n++] = kHex[old.bytes[b] >> 4];
    kept[n++] = kHex[old.bytes[b] & 15];
  }
  kept[n] = '\0';
  return 1;
}

int UndoRegistryKey(const RecordArray& records, uint32_t i,
                    InstallObserver& observer) {
  JournalRecord record;
  records.GetRecord(&record, i);
  int32_t root = 0;
  const char* key = nullptr;
  if (!SplitRegistryPlace(record.path, &root, &key)) return 0;
  // Keys are journaled outermost first, so the records have to be undone from last to first;
  // otherwise a parent still holds its child and stays.
  if (RemoveRegistryKeyIfEmpty(root, key)) return 1;
  // Something else wrote into it meanwhile: it stays, as a folder would.
  char line[kJournalPathRoom + 64];
  FormatText(line, sizeof line, "rollback: kept the registry key %s\\%s",
             RegistryRootName(root), key);
  observer.LogLine(line);
  // A key kept because it is in use does not make the rollback fail.
  return 1;
}

int RegistryValueLines(const JournalRecord& record, char* lines, uint32_t room,
                       InstallObserver& observer) {
  ValueRecord v;
  if (!ReadValueRecord(record, &v)) return 0;
  // An empty text with a result of 1 means that there is nothing to log for this value.
  lines[0] = '\0';
  // A keep value is never removed; a value that was there before stays
  // unless a flag says it goes.
  if ((v.flags & kRegistryKeep) ||
      (v.existed && !(v.flags & (kRegistryDeleteValue | kRegistryDeleteKey)))) {
    return 1;
  }
  RegistryValue now;
  int exists = 0;
  // The record holds only the old state, so what the install wrote is read back from the registry.
  // Its type, size and checksum are what StillWritten later compares.
  if (!ReadRegistryValue(v.root, v.key, v.name, &now, &exists)) {
    char line[kJournalPathRoom * 2];
    char described[kJournalPathRoom * 2];
    DescribeRegistryValue(v.root, v.key, v.name, described, sizeof described);
    FormatText(line, sizeof line, "cannot read back %s", described);
    observer.LogLine(line);
    return 0;
  }
  // The value has gone since it was written, so the uninstaller gets no line for it.
  if (!exists) return 1;
  return FormatText(lines, room, "regvalue=%s,%u,%u,%u,\"%s\",\"%s\"\r\n",
                    RegistryRootName(v.root), now.type, now.size,
                    Crc32Of(now.bytes, now.size), v.key, v.name);
}

int RegistryKeyLines(const JournalRecord& record, char* lines, uint32_t room,
                     InstallObserver&) {
  return PlaceLine("regkey=", record, lines, room);
}

int RegistryTreeLines(const JournalRecord& record, char* lines, uint32_t room,
                      InstallObserver&) {
  return PlaceLine("regtree=", record, lines, room);
}

// Fits the text of a regkey and of a regtree line, since both have the same form after the prefix.
// Anything behind the closing quote refuses the line.
int ParseRegistryKeyLine(const char* text, UninstallEntry* entry) {
  const char* end = nullptr;
  return ParsePlace(text, entry, &end) && *end == '\0';
}

int ParseRegistryValueLine(const char* text, UninstallEntry* entry) {
  // ROOT,type,size,crc,"key","name": the numbers sit between root and key.
  if (TextLength(text) < 5 || text[4] != ',') return 0;
  const char* p = text + 5;
  uint32_t size = 0;
  if (!ReadNumber(&p, ',', &entry->type) || !ReadNumber(&p, ',', &size) ||
      !ReadNumber(&p, ',', &entry->crc)) {
    return 0;
  }
  entry->size = size;
  char place[kPathRoom + 16];
  char root[5];
  CopyBytes(root, text, 4);
  root[4] = '\0';
  // Cuts out the three numbers so that ParsePlace can read the rest:
  // HKCU,1,4,99,"Software\Tool","Name" becomes HKCU,"Software\Tool","Name".
  if (!FormatText(place, sizeof place, "%s,%s", root, p)) return 0;
  const char* end = nullptr;
  if (!ParsePlace(place, entry, &end) || end[0] != ',' || end[1] != '"') {
    return 0;
  }
  const char* name = end + 2;
  uint32_t n = TextLength(name);
  // n counts the closing quote but not the opening one, so the name with its zero takes exactly n
  // bytes of note. n = 1 is the empty name of the default value.
  if (n == 0 || name[n - 1] != '"' || n > sizeof entry->note) return 0;
  CopyBytes(entry->note, name, n - 1);
  entry->note[n - 1] = '\0';
  // Looks at all but the closing quote; a quote inside the name refuses the line. The entry is
  // already filled by then, so callers must not use it after a 0.
  for (uint32_t k = 0; k + 1 < n; ++k) {
    if (name[k] == '"') return 0;
  }
  return 1;
}

// Must stay in step with RegistryValueLines, so that a line parsed and written again keeps its
// form.
int FormatRegistryValueLine(const UninstallEntry& entry, char* line,
                            uint32_t room) {
  int32_t root = 0;
  const char* key = nullptr;
  return SplitRegistryPlace(entry.path, &root, &key) &&
         FormatText(line, room, "regvalue=%s,%u,%u,%u,\"%s\",\"%s\"\r\n",
                    RegistryRootName(root), entry.type,
                    static_cast<uint32_t>(entry.size), entry.crc, key,
                    entry.note);
}

// Gives the same form as RegistryKeyLines, with root and key taken from an entry instead of a
// journal record.
int FormatRegistryKeyLine(const UninstallEntry& entry, char* line,
                          uint32_t room) {
  int32_t root = 0;
  const char* key = nullptr;
  return SplitRegistryPlace(entry.path, &root, &key) &&
         FormatText(line, room, "regkey=%s,\"%s\"\r\n", RegistryRootName(root),
                    key);
}

int FormatRegistryTreeLine(const UninstallEntry& entry, char* line,
                           uint32_t room) {
  int32_t root = 0;
  const char* key = nullptr;
  return SplitRegistryPlace(entry.path, &root, &key) &&
         FormatText(line, room, "regtree=%s,\"%s\"\r\n", RegistryRootName(root),
                    key);
}

Reversal ReverseRegistryValue(const RecordArray& entries, uint32_t, uint32_t i,
                              char* text, uint32_t room) {
  UninstallEntry entry;
  entries.GetRecord(&entry, i);
  int32_t root = 0;
  const char* key = nullptr;
  char described[kPathRoom * 2];
  if (!MayTouch(entry, &root, &key)) return Refused(entry.path, text, room);
  DescribeRegistryValue(root, key, entry.note, described, sizeof described);
  int exists = 0;
  if (!StillWritten(entry, &exists)) {
    // Already gone counts as done, and the empty text leaves nothing to report.
    if (!exists) {
      text[0] = '\0';
      return Reversal::kDone;
    }
    FormatText(text, room,
               "kept the registry value %s: it changed since "
               "the install",
               described);
    return Reversal::kKept;
  }
  // Reached only when type, size and checksum still match, so a value changed since is never
  // removed here.
  if (!RemoveRegistryValue(root, key, entry.note)) {
    FormatText(text, room, "cannot remove the registry value %s", described);
    return Reversal::kFailed;
  }
  FormatText(text, room, "removed the registry value %s", described);
  return Reversal::kDone;
}

Reversal ReverseRegistryKey(const RecordArray& entries, uint32_t, uint32_t i,
                            char* text, uint32_t room) {
  UninstallEntry entry;
  entries.GetRecord(&entry, i);
  int32_t root = 0;
  const char* key = nullptr;
  if (!MayTouch(entry, &root, &key)) return Refused(entry.path, text, room);
  text[0] = '\0';
  if (!RegistryKeyExists(root, key)) return Reversal::kDone;
  if (RemoveRegistryKeyIfEmpty(root, key)) {
    FormatText(text, room, "removed the registry key %s\\%s",
               RegistryRootName(root), key);
  } else {
    FormatText(text, room, "kept the registry key %s\\%s: it is not empty",
               RegistryRootName(root), key);
  }
  // Kept or removed, the result is kDone: a key that others have filled is no failure, and the
  // text tells which it was.
  return Reversal::kDone;
}

Reversal ReverseRegistryTree(const RecordArray& entries, uint32_t section,
                             uint32_t i, char* text, uint32_t room) {
  UninstallEntry entry, value;
  entries.GetRecord(&entry, i);
  int32_t root = 0;
  const char* key = nullptr;
  if (!MayTouch(entry, &root, &key)) return Refused(entry.path, text, room);
  text[0] = '\0';
  if (!RegistryKeyExists(root, key)) return Reversal::kDone;
  // What the user changed below it since keeps the whole key.
  for (uint32_t j = section; j < entries.Count(); ++j) {
    // The loop starts at section, so values logged by earlier installs are not looked at, and it
    // runs past i to the last entry.
    entries.GetRecord(&value, j);
    int32_t valueRoot = 0;
    const char* valueKey = nullptr;
    int exists = 0;
    // Passes over everything but a logged value at or below this key that is there and differs.
    // StillWritten has to stand before the test of exists, because it sets it. A value already
    // removed does not hold the key back.
    if (static_cast<UninstallKind>(value.kind) !=
            UninstallKind::kRegistryValue ||
        !SplitRegistryPlace(value.path, &valueRoot, &valueKey) ||
        valueRoot != root || !AtOrBelow(valueKey, key) ||
        StillWritten(value, &exists) || !exists) {
      continue;
    }
    char described[kPathRoom * 2];
    DescribeRegistryValue(valueRoot, valueKey, value.note, described,
                          sizeof described);
    FormatText(text, room,
               "kept the registry key %s\\%s: the value %s "
               "changed since the install",
               RegistryRootName(root), key, described);
    return Reversal::kKept;
  }
  // Takes the whole branch, including subkeys and values that the log does not name.
  if (!RemoveRegistryTree(root, key)) {
    FormatText(text, room, "cannot remove the registry key %s\\%s",
               RegistryRootName(root), key);
    return Reversal::kFailed;
  }
  FormatText(text, room, "removed the registry key %s\\%s and all below it",
             RegistryRootName(root), key);
  return Reversal::kDone;
}
