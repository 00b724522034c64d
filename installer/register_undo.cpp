/*
 * Takes back library registrations: on rollback from the journal's records, at uninstall from the
 * entries of the log. RegisterLines writes a library's checksum and size into a log line,
 * ParseRegisterLine reads that line into an entry, and ReverseRegister compares the numbers with
 * the file before it loads it. The work is done by the library's own exports, so each undo has to
 * run while the file is on disk.
 */
#include "installer/register_undo.h"

#include "installer/checksum.h"
#include "installer/install_observer.h"
#include "installer/install_text.h"
#include "installer/journal_record.h"
#include "installer/uninstall_line.h"
#include "platform/file_io.h"
#include "platform/self_register.h"
#include "platform/system_files.h"
#include "support/record_array.h"

namespace {

// A folder of that name, or a path whose facts cannot be read, counts as no file.
int IsFile(const char* path) {
  PathFacts facts;
  return ReadPathFacts(path, &facts) && facts.kind == PathKind::kFile;
}

// Why a call failed, for the log.
void FormatFailure(const char* verb, const char* path, SelfRegisterResult done,
                   uint32_t result, char* text, uint32_t room) {
  // "0x", eight digits and the ending zero.
  char code[11];
  FormatResultCode(result, code);
  if (done == SelfRegisterResult::kNotLoaded) {
    // Here result is shown as a decimal error number; only a call that was made and failed shows
    // it as an HRESULT.
    FormatText(text, room, "cannot load %s to call %s (error %u)", path, verb,
               result);
  } else if (done == SelfRegisterResult::kNoExport) {
    FormatText(text, room, "%s has no %s", path, verb);
  } else {
    FormatText(text, room, "%s of %s failed with HRESULT %s", verb, path, code);
  }
}

// Reads digits up to a comma and moves *p past it. On failure *p and *value stay as they were.
int ReadNumber(const char** p, uint32_t* value) {
  const char* q = *p;
  if (*q < '0' || *q > '9') return 0;
  uint64_t n = 0;
  for (; *q >= '0' && *q <= '9'; ++q) {
    n = n * 10 + static_cast<uint32_t>(*q - '0');
    // Tested after each digit, so n is at most 4294967295 before the next multiplication and 64
    // bits cannot overflow.
    if (n > 0xFFFFFFFFu) return 0;
  }
  if (*q++ != ',') return 0;
  *value = static_cast<uint32_t>(n);
  *p = q;
  return 1;
}

}  // namespace

void FormatResultCode(uint32_t code, char* text) {
  const char* digits = "0123456789ABCDEF";
  text[0] = '0';
  text[1] = 'x';
  // Top four bits first: for 0x80004005, i = 0 shifts by 28 and gives 8, i = 7 shifts by 0 and
  // gives 5.
  for (int i = 0; i < 8; ++i) text[2 + i] = digits[(code >> (28 - 4 * i)) & 15];
  text[10] = '\0';
}

// Returns 0 only when the call was tried and failed; nothing to undo is a success.
int UndoRegisteredLibrary(const RecordArray& records, uint32_t i,
                          InstallObserver& observer) {
  JournalRecord record;
  records.GetRecord(&record, i);
  // Without its file it was never registered: the file comes first.
  if (!IsFile(record.path)) return 1;
  uint32_t result = 0;
  // The 1 asks for DllUnregisterServer; UndoLibraryBefore passes 0 for DllRegisterServer.
  SelfRegisterResult done = CallSelfRegister(record.path, 1, &result);
  if (done == SelfRegisterResult::kDone) return 1;
  char text[kJournalPathRoom + 96], line[kJournalPathRoom + 120];
  FormatFailure("DllUnregisterServer", record.path, done, result, text,
                sizeof text);
  FormatText(line, sizeof line, "rollback: %s", text);
  observer.LogLine(line);
  return 0;
}

int UndoLibraryBefore(const RecordArray& records, uint32_t i,
                      InstallObserver& observer) {
  JournalRecord record, later;
  records.GetRecord(&record, i);
  // Only when this install registered it (and so the rollback unregistered
  // it): the library there before is taken to have been registered.
  int registered = 0;
  // Looks only at later records, because the note of an old library is journaled before the files
  // are copied and the registrations come after them.
  for (uint32_t j = i + 1; j < records.Count() && !registered; ++j) {
    records.GetRecord(&later, j);
    registered = static_cast<JournalAction>(later.action) ==
                     JournalAction::kRegisteredLibrary &&
                 SameTextNoCase(later.path, record.path);
  }
  if (!registered || !IsFile(record.path)) return 1;
  uint32_t result = 0;
  SelfRegisterResult done = CallSelfRegister(record.path, 0, &result);
  if (done == SelfRegisterResult::kDone) return 1;
  char text[kJournalPathRoom + 96], line[kJournalPathRoom + 120];
  FormatFailure("DllRegisterServer", record.path, done, result, text,
                sizeof text);
  FormatText(line, sizeof line, "rollback: %s", text);
  observer.LogLine(line);
  return 0;
}

int RegisterLines(const JournalRecord& record, char* lines, uint32_t room,
                  InstallObserver& observer) {
  uint64_t size = 0;
  uint32_t crc = 0;
  // Reads the file as it stands now; ReverseRegister will demand these same numbers.
  if (!FileChecksum(record.path, &size, &crc)) {
    char line[kJournalPathRoom + 32];
    FormatText(line, sizeof line, "cannot read back %s", record.path);
    observer.LogLine(line);
    return 0;
  }
  return FormatText(lines, room, "register=%u,%U,\"%s\"\r\n", crc,
                    static_cast<unsigned long long>(size), record.path);
}

// Takes the text after "register=", without its line break, since the last character must be the
// closing quote.
int ParseRegisterLine(const char* text, UninstallEntry* entry) {
  uint32_t size = 0;
  if (!ReadNumber(&text, &entry->crc) || !ReadNumber(&text, &size)) return 0;
  entry->size = size;
  uint32_t n = TextLength(text);
  // Two quotes and at least one character between them; the n - 2 characters and their zero must
  // fit in the path.
  if (n < 3 || text[0] != '"' || text[n - 1] != '"' ||
      n - 2 + 1 > sizeof entry->path) {
    return 0;
  }
  CopyBytes(entry->path, text + 1, n - 2);
  entry->path[n - 2] = '\0';
  for (const char* p = entry->path; *p; ++p) {
    if (*p == '"') return 0;
  }
  return 1;
}

// Has to write the same form as RegisterLines, so that ParseRegisterLine accepts a line from
// either.
int FormatRegisterLine(const UninstallEntry& entry, char* line, uint32_t room) {
  return FormatText(line, room, "register=%u,%U,\"%s\"\r\n", entry.crc,
                    static_cast<unsigned long long>(entry.size), entry.path);
}

Reversal ReverseRegister(const RecordArray& entries, uint32_t section,
                         uint32_t i, char* text, uint32_t room) {
  UninstallEntry entry, earlier;
  entries.GetRecord(&entry, i);
  text[0] = '\0';
  const char* why = nullptr;
  uint64_t size = 0;
  uint32_t crc = 0, count = 0;
  if (!FileChecksum(entry.path, &size, &crc)) {
    why = "the library is not there";
  } else if (size != entry.size || crc != entry.crc) {
    // Its bytes are not the ones registered: nothing of another's is run.
    why = "the library changed since the install";
  } else if (ReadSharedCount(entry.path, &count) && count > 1) {
    // A count of 1 is taken for this install's own share; with no count to read, the library
    // passes this test.
    why = "another product still counts the library";
  }
  // Entries below index section belong to earlier installs in the same log. Paths are compared
  // without regard to case, as Windows does.
  for (uint32_t j = 0; j < section && !why; ++j) {
    entries.GetRecord(&earlier, j);
    if (static_cast<UninstallKind>(earlier.kind) == UninstallKind::kRegister &&
        SameTextNoCase(earlier.path, entry.path)) {
      why = "an earlier install in this log registered it too";
    }
  }
  if (why) {
    FormatText(text, room, "kept the registration of %s: %s", entry.path, why);
    return Reversal::kKept;
  }
  uint32_t result = 0;
  SelfRegisterResult done = CallSelfRegister(entry.path, 1, &result);
  if (done == SelfRegisterResult::kDone) {
    FormatText(text, room, "unregistered %s", entry.path);
    return Reversal::kDone;
  }
  FormatFailure("DllUnregisterServer", entry.path, done, result, text, room);
  return Reversal::kFailed;
}
