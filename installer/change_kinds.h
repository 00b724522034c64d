// The one table through which the journal, the uninstall log and the
// uninstaller know the kinds of change an install makes beyond its files
// (registry values and keys, ...). Each kind lives in its own files: how it
// is done, and how the journal and the uninstaller undo it.
#pragma once

#include <cstdint>

#include "installer/reversal.h"

class InstallObserver;
class RecordArray;
struct JournalRecord;
struct UninstallEntry;

struct ChangeKind {
  int32_t action;         // its JournalAction
  int32_t uninstallKind;  // its UninstallKind; 0 for none
  const char* prefix;     // its lines in the uninstall log ("regkey=")
  // Undoes record i of records (undone newest first; records before i may
  // belong to it). 1 when undone.
  int (*undo)(const RecordArray& records, uint32_t i,
              InstallObserver& observer);
  // The uninstall log's lines (with CR LF) for one record, into lines: ""
  // for none. 0 when they cannot be made (said through observer).
  int (*uninstallLines)(const JournalRecord& record, char* lines, uint32_t room,
                        InstallObserver& observer);
  // The text after the prefix, into entry; 1 when it has the form.
  int (*parse)(const char* text, UninstallEntry* entry);
  // The whole line with CR LF; 0 when too long.
  int (*format)(const UninstallEntry& entry, char* line, uint32_t room);
  // Undoes entry i of entries at uninstall; entries from `section` on are
  // the install being undone. The text for the log goes into text.
  Reversal (*reverse)(const RecordArray& entries, uint32_t section, uint32_t i,
                      char* text, uint32_t room);
};

// The kind of a journal action, or of an uninstall kind; nullptr when none
// in the table has it.
const ChangeKind* ChangeKindOfAction(int32_t action);
const ChangeKind* ChangeKindOfEntry(int32_t uninstallKind);
// The kind whose uninstall line starts line; nullptr when none.
const ChangeKind* ChangeKindOfLine(const char* line);
