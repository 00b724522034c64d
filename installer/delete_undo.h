// How [UninstallDelete] lines are carried to the uninstaller: nothing to
// undo on rollback, and one line of the uninstall log each:
//   uninstalldelete="<path>"   a file, or FOLDER\*.EXT, deleted at uninstall
// No path holds a quote: setup.ini's fields cannot.
#pragma once

#include <cstdint>

#include "installer/reversal.h"

class InstallObserver;
class RecordArray;
struct JournalRecord;
struct UninstallEntry;

// The entries of the change table (change_kinds.h).
int UninstallDeleteLines(const JournalRecord& record, char* lines,
                         uint32_t room, InstallObserver& observer);
int ParseUninstallDeleteLine(const char* text, UninstallEntry* entry);
int FormatUninstallDeleteLine(const UninstallEntry& entry, char* line,
                              uint32_t room);
Reversal ReverseUninstallDelete(const RecordArray& entries, uint32_t section,
                                uint32_t i, char* text, uint32_t room);
