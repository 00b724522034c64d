/*
 * Takes INI changes back, either at once or at uninstall. On a rollback, UndoIniFile and
 * UndoIniKey work from the journal records that ini_change.cpp wrote. For the uninstaller,
 * IniFileLines, IniKeyLines and IniSectionLines turn those records into log lines; the Parse
 * functions read such lines into an UninstallEntry, the Reverse functions act on it and the Format
 * functions write it out again. Section and key travel as one text, SECTION]KEY, in both the key
 * record and the key entry. A key's logged length and checksum decide whether its text is still
 * the install's own.
 */
#include "installer/ini_undo.h"

#include "installer/checksum.h"
#include "installer/ini_section.h"
#include "installer/install_observer.h"
#include "installer/install_text.h"
#include "installer/journal_record.h"
#include "installer/uninstall_line.h"
#include "platform/profile.h"
#include "support/record_array.h"

namespace {

struct KeyRecord {
  uint32_t flags;
  char section[kJournalPathRoom];
  char key[kJournalPathRoom];
};

// Takes apart what IniKeyRecord wrote: "2:Main]Path" gives flags 2 (deletekey), section Main and
// key Path. A missing number, ":" or "]", or an empty section or key, gives 0.
int ReadKeyRecord(const char* kept, KeyRecord* k) {
  const char* p = kept;
  k->flags = 0;
  if (*p < '0' || *p > '9') return 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    k->flags = k->flags * 10 + static_cast<uint32_t>(*p - '0');
  }
  if (*p++ != ':') return 0;
  uint32_t n = 0;
  for (; *p && *p != ']'; ++p) k->section[n++] = *p;
  k->section[n] = '\0';
  if (*p++ != ']' || n == 0 || !*p) return 0;
  return CopyText(k->key, sizeof k->key, p);
}

// A quoted field at *p into out, and the comma after it unless last.
int ReadQuoted(const char** p, char* out, uint32_t room, int last) {
  const char* q = *p;
  if (*q++ != '"') return 0;
  uint32_t n = 0;
  // A quote inside a field has no escape; the next quote ends the field.
  for (; *q && *q != '"'; ++q) {
    if (n + 1 >= room) return 0;
    out[n++] = *q;
  }
  out[n] = '\0';
  if (*q++ != '"' || n == 0) return 0;
  if (last ? *q != '\0' : *q++ != ',') return 0;
  *p = q;
  return 1;
}

int ReadNumber(const char** p, uint32_t* value) {
  const char* q = *p;
  uint64_t v = 0;
  if (*q < '0' || *q > '9') return 0;
  for (; *q >= '0' && *q <= '9'; ++q) {
    v = v * 10 + static_cast<uint64_t>(*q - '0');
    // Tested after each digit, so v cannot overflow however long the number is: 4294967295 passes,
    // 4294967296 is refused.
    if (v > 0xFFFFFFFFu) return 0;
  }
  if (*q++ != ',') return 0;
  *value = static_cast<uint32_t>(v);
  *p = q;
  return 1;
}

// The section and key of an inikey entry's note.
void SplitNote(const char* note, char* section, char* key, uint32_t room) {
  // "Main]Path" splits into Main and Path; without a "]" the key comes out empty.
  uint32_t n = 0;
  for (; note[n] && note[n] != ']' && n + 1 < room; ++n) section[n] = note[n];
  section[n] = '\0';
  CopyText(key, room, note[n] == ']' ? note + n + 1 : "");
}

// The key's text now matches what the install wrote; *exists when it is
// there at all.
int StillWritten(const UninstallEntry& entry, int* exists) {
  char section[kPathRoom], key[kPathRoom], value[kProfileValueRoom];
  SplitNote(entry.note, section, key, sizeof section);
  *exists = 0;
  if (!ReadProfileValue(entry.path, section, key, value, exists)) {
    *exists = 1;  // too long to be ours
    return 0;
  }
  // Length and checksum stand in for the text, which the log does not hold. A value changed and
  // then set back counts as unchanged.
  uint32_t n = TextLength(value);
  return *exists && n == entry.size && Crc32Of(value, n) == entry.crc;
}

}  // namespace

int IniKeyRecord(uint32_t flags, const char* section, const char* key,
                 char* kept, uint32_t room) {
  return FormatText(kept, room, "%u:%s]%s", flags, section, key);
}

int UndoIniFile(const RecordArray& records, uint32_t i,
                InstallObserver& observer) {
  JournalRecord record;
  records.GetRecord(&record, i);
  // Undone last of its file: whatever is in it came from this install.
  if (DeleteProfileFile(record.path)) return 1;
  char line[kJournalPathRoom + 32];
  FormatText(line, sizeof line, "rollback: cannot delete %s", record.path);
  observer.LogLine(line);
  return 0;
}

// Puts one key back from two records: the key's at i and its old value's at i - 1. When that pair
// is broken, nothing is changed and the result is 0.
int UndoIniKey(const RecordArray& records, uint32_t i,
               InstallObserver& observer) {
  JournalRecord record, old;
  records.GetRecord(&record, i);
  KeyRecord k;
  char line[3 * kJournalPathRoom];
  if (i == 0 || !records.GetRecord(&old, i - 1) ||
      static_cast<JournalAction>(old.action) != JournalAction::kIniOldValue ||
      !ReadKeyRecord(record.kept, &k)) {
    FormatText(line, sizeof line, "rollback: a damaged INI record for %s",
               record.path);
    observer.LogLine(line);
    return 0;
  }
  int done;
  // A lone "=" is a key that was there with an empty text, so an empty text is written back and
  // the key stays.
  if (old.kept[0] == '=') {
    done = WriteProfileValue(record.path, k.section, k.key, old.kept + 1);
  } else {
    done = RemoveProfileKey(record.path, k.section, k.key);
    // A section the install began goes with its last key.
    if (done && old.kept[0] == '!' &&
        !ProfileSectionHasKeys(record.path, k.section)) {
      done = RemoveProfileSection(record.path, k.section);
    }
  }
  if (done) return 1;
  FormatText(line, sizeof line, "rollback: cannot restore [%s] %s in %s",
             k.section, k.key, record.path);
  observer.LogLine(line);
  return 0;
}

int IniFileLines(const JournalRecord& record, char* lines, uint32_t room,
                 InstallObserver&) {
  return FormatText(lines, room, "inifile=\"%s\"\r\n", record.path);
}

// Writes the uninstall line of one key. Returning 1 with lines empty means there is nothing to
// take back later; 0 is a failure.
int IniKeyLines(const JournalRecord& record, char* lines, uint32_t room,
                InstallObserver& observer) {
  KeyRecord k;
  lines[0] = '\0';
  if (!ReadKeyRecord(record.kept, &k)) return 0;
  // A keep key is never removed; one that was there before stays unless
  // deletekey says it goes.
  if ((k.flags & kIniKeep) ||
      ((k.flags & kIniKeyExisted) && !(k.flags & kIniDeleteKey))) {
    return 1;
  }
  // The text is read back from the file because StillWritten will later read it the same way, so
  // both checksums are of the text in the form the profile calls return.
  char value[kProfileValueRoom];
  int exists = 0;
  if (!ReadProfileValue(record.path, k.section, k.key, value, &exists)) {
    char line[3 * kJournalPathRoom];
    FormatText(line, sizeof line, "cannot read back [%s] %s in %s", k.section,
               k.key, record.path);
    observer.LogLine(line);
    return 0;
  }
  if (!exists) return 1;
  uint32_t n = TextLength(value);
  return FormatText(lines, room, "inikey=%u,%u,\"%s\",\"%s\",\"%s\"\r\n",
                    Crc32Of(value, n), n, record.path, k.section, k.key);
}

int IniSectionLines(const JournalRecord& record, char* lines, uint32_t room,
                    InstallObserver&) {
  return FormatText(lines, room, "inisection=\"%s\",\"%s\"\r\n", record.path,
                    record.kept);
}

int ParseIniFileLine(const char* text, UninstallEntry* entry) {
  return ReadQuoted(&text, entry->path, sizeof entry->path, 1);
}

int ParseIniKeyLine(const char* text, UninstallEntry* entry) {
  uint32_t size = 0;
  char section[kPathRoom], key[kPathRoom];
  if (!ReadNumber(&text, &entry->crc) || !ReadNumber(&text, &size) ||
      !ReadQuoted(&text, entry->path, sizeof entry->path, 0) ||
      !ReadQuoted(&text, section, sizeof section, 0) ||
      !ReadQuoted(&text, key, sizeof key, 1)) {
    return 0;
  }
  entry->size = size;
  // Joined again the way SplitNote expects it; an inisection entry's note is the section alone.
  return FormatText(entry->note, sizeof entry->note, "%s]%s", section, key);
}

int ParseIniSectionLine(const char* text, UninstallEntry* entry) {
  return ReadQuoted(&text, entry->path, sizeof entry->path, 0) &&
         ReadQuoted(&text, entry->note, sizeof entry->note, 1);
}

int FormatIniFileLine(const UninstallEntry& entry, char* line, uint32_t room) {
  return FormatText(line, room, "inifile=\"%s\"\r\n", entry.path);
}

// Writes the entry's own checksum and size, not those of the text now in the file, so a changed
// key still counts as changed when the line is read again.
int FormatIniKeyLine(const UninstallEntry& entry, char* line, uint32_t room) {
  char section[kPathRoom], key[kPathRoom];
  SplitNote(entry.note, section, key, sizeof section);
  return FormatText(line, room, "inikey=%u,%u,\"%s\",\"%s\",\"%s\"\r\n",
                    entry.crc, static_cast<uint32_t>(entry.size), entry.path,
                    section, key);
}

int FormatIniSectionLine(const UninstallEntry& entry, char* line,
                         uint32_t room) {
  return FormatText(line, room, "inisection=\"%s\",\"%s\"\r\n", entry.path,
                    entry.note);
}

// Removes an INI file the install made once it holds no keys. Even the install's own keys would
// keep it, so the file's key and section entries need to be reversed first.
Reversal ReverseIniFile(const RecordArray& entries, uint32_t, uint32_t i,
                        char* text, uint32_t room) {
  UninstallEntry entry;
  entries.GetRecord(&entry, i);
  text[0] = '\0';
  // A path that is not full is passed over as done, since a bare name would reach into the Windows
  // folder.
  if (!IniFileAllowed(entry.path) || !ProfileFileExists(entry.path)) {
    return Reversal::kDone;
  }
  if (ProfileFileHoldsKeys(entry.path)) {
    FormatText(text, room, "kept %s: it holds keys of others", entry.path);
    return Reversal::kDone;
  }
  if (!DeleteProfileFile(entry.path)) {
    FormatText(text, room, "cannot remove %s", entry.path);
    return Reversal::kFailed;
  }
  FormatText(text, room, "removed %s", entry.path);
  return Reversal::kDone;
}

Reversal ReverseIniKey(const RecordArray& entries, uint32_t, uint32_t i,
                       char* text, uint32_t room) {
  UninstallEntry entry;
  entries.GetRecord(&entry, i);
  char section[kPathRoom], key[kPathRoom];
  SplitNote(entry.note, section, key, sizeof section);
  text[0] = '\0';
  if (!IniFileAllowed(entry.path)) return Reversal::kDone;
  int exists = 0;
  // With exists 0 the key is already gone, which is as good as removed. With exists 1 its text
  // differs or is too long to compare, so it stays.
  if (!StillWritten(entry, &exists)) {
    if (!exists) return Reversal::kDone;
    FormatText(text, room, "kept [%s] %s in %s: it changed since the install",
               section, key, entry.path);
    return Reversal::kKept;
  }
  if (!RemoveProfileKey(entry.path, section, key)) {
    FormatText(text, room, "cannot remove [%s] %s in %s", section, key,
               entry.path);
    return Reversal::kFailed;
  }
  // The section goes with its last key, even when the install did not begin it.
  if (!ProfileSectionHasKeys(entry.path, section)) {
    RemoveProfileSection(entry.path, section);
  }
  FormatText(text, room, "removed [%s] %s in %s", section, key, entry.path);
  return Reversal::kDone;
}

// Removes a whole section for deletesection, keys of others included, unless a key logged for it
// has changed since the install.
Reversal ReverseIniSection(const RecordArray& entries, uint32_t first,
                           uint32_t i, char* text, uint32_t room) {
  UninstallEntry entry, key;
  entries.GetRecord(&entry, i);
  text[0] = '\0';
  if (!IniFileAllowed(entry.path) ||
      !ProfileSectionHasKeys(entry.path, entry.note)) {
    return Reversal::kDone;
  }
  char section[kPathRoom], name[kPathRoom];
  for (uint32_t j = first; j < entries.Count(); ++j) {
    entries.GetRecord(&key, j);
    int exists = 0;
    if (static_cast<UninstallKind>(key.kind) != UninstallKind::kIniKey ||
        !SameTextNoCase(key.path, entry.path)) {
      continue;
    }
    SplitNote(key.note, section, name, sizeof section);
    // An untouched key and one already gone do not stop the removal. If Main]Path was logged with
    // 5 bytes and now holds 7, StillWritten gives 0 with exists 1 and the whole section stays.
    if (!SameTextNoCase(section, entry.note) || StillWritten(key, &exists) ||
        !exists) {
      continue;
    }
    FormatText(text, room,
               "kept [%s] in %s: its key %s changed since the "
               "install",
               entry.note, entry.path, name);
    return Reversal::kKept;
  }
  if (!RemoveProfileSection(entry.path, entry.note)) {
    FormatText(text, room, "cannot remove [%s] in %s", entry.note, entry.path);
    return Reversal::kFailed;
  }
  FormatText(text, room, "removed [%s] in %s", entry.note, entry.path);
  return Reversal::kDone;
}
