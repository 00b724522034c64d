/*
 * Turns the uninstall log's text into UninstallEntry records and back. ReadUninstallLog loads the
 * file and hands its text to ParseUninstallLog, which cuts it into lines and gives each to
 * ParseLine; FormatUninstallLine goes the other way, one entry at a time. Both directions look up
 * kNames for the plain and Program Manager lines and ask the change table for the other kinds.
 * Parsing is all or nothing: one bad line empties the array, so a caller does not act on half a
 * log.
 */
#include "installer/uninstall_log.h"

#include "installer/change_kinds.h"
#include "installer/install_text.h"
#include "platform/file_io.h"

namespace {

// Indexed by UninstallKind, from kSection at 1 to kProgmanItem at 9; slot 0 only fills the gap.
// Enum and list must keep the same order, since ParseLine stores the index it matched as the kind.
const char* const kNames[] = {"", "[install]", "folder=", "file=", "replaced=",
                              "shared=", "shortcut=", "; ",
                              "progman-group=", "progman-item="};

int StartsWith(const char* text, const char* prefix) {
  return SamePrefixNoCase(text, prefix, TextLength(prefix));
}

// Reads a decimal number up to a comma; 0 when there is none.
int ReadNumber(const char** text, uint64_t* value) {
  const char* p = *text;
  *value = 0;
  if (*p < '0' || *p > '9') return 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Refuses the number before the next digit could make it wrap; the bound lies far below what
    // 64 bits hold.
    if (*value > 0xFFFFFFFFFFFFFFull / 10) return 0;
    *value = *value * 10 + static_cast<uint64_t>(*p - '0');
  }
  // The comma must be there and is skipped: from "11,345,C:\A" the first call gives 11 and leaves
  // "345,C:\A". *text moves only on success.
  if (*p != ',') return 0;
  *text = p + 1;
  return 1;
}

// One line without its line end into entry; 0 when it is not of the log.
// "key=" and "title=" lines fill the section entry that came before.
int ParseLine(const char* line, UninstallEntry* entry, UninstallEntry* section,
              int haveSection) {
  // Cleared first, so a kind without a checksum or note leaves those fields zero and not with the
  // values of the line before.
  FillBytes(entry, 0, sizeof *entry);
  if (SameTextNoCase(line, kNames[1])) {
    entry->kind = static_cast<int32_t>(UninstallKind::kSection);
    return 1;
  }
  // What an uninstall kept may stand anywhere, before any section too.
  if (StartsWith(line, kNames[7])) {
    entry->kind = static_cast<int32_t>(UninstallKind::kNote);
    return CopyText(entry->path, sizeof entry->path, line + 2);
  }
  // Every line from here on belongs to an install, so one that comes before the first "[install]"
  // makes the log damaged.
  if (!haveSection) return 0;
  if (StartsWith(line, "key=")) {
    return CopyText(section->path, sizeof section->path, line + 4) ? 2 : 0;
  }
  if (StartsWith(line, "title=")) {
    return CopyText(section->note, sizeof section->note, line + 6) ? 2 : 0;
  }
  // Quoted names (Program Manager refuses quotes within them).
  for (int kind = 8; kind <= 9; ++kind) {
    if (!StartsWith(line, kNames[kind])) continue;
    entry->kind = kind;
    const char* p = line + TextLength(kNames[kind]);
    // One quoted part for a group (8 - 7), two for an item (9 - 7), the second after a comma. An
    // empty name, one too long for its field or text after the last quote refuses the line.
    for (int part = 0; part < kind - 7; ++part) {
      if (part == 1 && *p++ != ',') return 0;
      if (*p++ != '"') return 0;
      char* out = part == 0 ? entry->path : entry->note;
      uint32_t room = part == 0 ? sizeof entry->path : sizeof entry->note;
      uint32_t n = 0;
      for (; *p && *p != '"'; ++p) {
        if (n + 1 >= room) return 0;
        out[n++] = *p;
      }
      out[n] = 0;
      if (*p++ != '"' || n == 0) return 0;
    }
    return *p == 0;
  }
  for (int kind = 2; kind <= 6; ++kind) {
    if (!StartsWith(line, kNames[kind])) continue;
    const char* rest = line + TextLength(kNames[kind]);
    entry->kind = kind;
    if (kind == static_cast<int>(UninstallKind::kFile) ||
        kind == static_cast<int>(UninstallKind::kReplaced)) {
      uint64_t crc = 0;
      if (!ReadNumber(&rest, &entry->size) || !ReadNumber(&rest, &crc) ||
          crc > 0xFFFFFFFFu) {
        return 0;
      }
      entry->crc = static_cast<uint32_t>(crc);
    }
    // The path is whatever follows the numbers, so it may hold commas itself; an empty one is
    // refused.
    return rest[0] && CopyText(entry->path, sizeof entry->path, rest);
  }
  const ChangeKind* change = ChangeKindOfLine(line);
  if (change) {
    entry->kind = change->uninstallKind;
    return change->parse(line + TextLength(change->prefix), entry);
  }
  return 0;
}

}  // namespace

void UninstallKeyOf(const char* title, char* key, uint32_t room) {
  if (!title[0]) title = "diskloom product";
  uint32_t n = 0;
  for (; title[n] && n < kUninstallKeyMax && n + 1 < room; ++n) {
    char c = title[n];
    // Without the cast, a letter above 127 would be negative where char is signed, and would be
    // taken for a control.
    key[n] = c == '\\' || static_cast<unsigned char>(c) < 32 ? '_' : c;
  }
  key[n] = '\0';
}

int FormatUninstallLine(const UninstallEntry& entry, char* line,
                        uint32_t room) {
  UninstallKind kind = static_cast<UninstallKind>(entry.kind);
  if (kind == UninstallKind::kSection) {
    return FormatText(line, room, "[install]\r\nkey=%s\r\ntitle=%s\r\n",
                      entry.path, entry.note);
  }
  if (kind == UninstallKind::kProgmanGroup) {
    return FormatText(line, room, "%s\"%s\"\r\n", kNames[entry.kind],
                      entry.path);
  }
  if (kind == UninstallKind::kProgmanItem) {
    return FormatText(line, room, "%s\"%s\",\"%s\"\r\n", kNames[entry.kind],
                      entry.path, entry.note);
  }
  const ChangeKind* change = ChangeKindOfEntry(entry.kind);
  if (change) return change->format(entry, line, room);
  // Only kFolder to kNote may pass; the other kinds with a name in kNames have returned above.
  if (entry.kind < 2 || entry.kind > 7) return 0;
  if (kind == UninstallKind::kFile || kind == UninstallKind::kReplaced) {
    return FormatText(line, room, "%s%U,%u,%s\r\n", kNames[entry.kind],
                      static_cast<unsigned long long>(entry.size), entry.crc,
                      entry.path);
  }
  return FormatText(line, room, "%s%s\r\n", kNames[entry.kind], entry.path);
}

int ParseUninstallLog(const char* text, uint32_t size, const char* path,
                      RecordArray& entries, char* message, uint32_t room) {
  entries.Clear();
  char line[sizeof(UninstallEntry::path) + sizeof(UninstallEntry::note) + 64];
  uint32_t used = 0, number = 0;
  int ok = 1;
  UninstallEntry entry, section;
  uint32_t sectionIndex = 0;
  int haveSection = 0;
  for (uint32_t i = 0; ok && i <= size; ++i) {
    // One line end is made up past the last byte, so a last line that lacks its own is still
    // parsed.
    char c = i < size ? text[i] : '\n';
    if (c == '\r') continue;
    if (c != '\n') {
      if (used + 1 >= sizeof line)
        ok = 0;
      else
        line[used++] = c;
      continue;
    }
    line[used] = '\0';
    // Blank lines count as well, so the number in the message is the one a text editor shows.
    ++number;
    if (used == 0) continue;
    used = 0;
    int parsed = ParseLine(line, &entry, &section, haveSection);
    if (parsed == 2) {
      // The section went into entries at its "[install]" line, still without key and title; each
      // of those lines writes the fuller copy over that record.
      entries.SetRecord(&section, sectionIndex);
      continue;
    }
    if (!parsed) {
      ok = 0;
      break;
    }
    if (static_cast<UninstallKind>(entry.kind) == UninstallKind::kSection) {
      section = entry;
      sectionIndex = entries.Count();
      haveSection = 1;
    }
    if (!entries.AppendRecord(&entry)) ok = 0;
  }
  if (!ok) {
    FormatText(message, room, "%s line %u is damaged", path, number);
    entries.Clear();
  }
  return ok;
}

int ReadUninstallLog(const char* path, RecordArray& entries, char* message,
                     uint32_t room) {
  entries.Clear();
  PathFacts facts;
  if (!ReadPathFacts(path, &facts)) {
    FormatText(message, room, "cannot read %s", path);
    return 0;
  }
  if (facts.kind == PathKind::kMissing) return 1;
  BlockHandle block = nullptr;
  uint32_t size = 0;
  if (!ReadWholeFile(path, &block, &size)) {
    FormatText(message, room, "cannot read %s", path);
    return 0;
  }
  // The text is read only between lock and unlock. The entries hold copies of it, so they stay
  // good once the block is freed.
  int ok = ParseUninstallLog(static_cast<const char*>(LockBlock(block)), size,
                             path, entries, message, room);
  UnlockBlock(block);
  FreeBlock(block);
  return ok;
}
