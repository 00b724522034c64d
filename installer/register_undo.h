// How [Register] lines are undone. On rollback, and at the start after a
// kill: DllUnregisterServer of each library the install began to register
// (before its file goes), and an old library that was there before
// registered again once it is back. At uninstall, one line of the log each:
//   register=<crc>,<size>,"<path>"   the library and the bytes registered
// The uninstaller calls DllUnregisterServer (before the file goes) only of a
// library inside the target or system folder that still holds those bytes,
// that no other product counts and no earlier install of the log
// registered; else the registration stays and is named.
#pragma once

#include <cstdint>

#include "installer/reversal.h"

class InstallObserver;
class RecordArray;
struct JournalRecord;
struct UninstallEntry;

// The entries of the change table (change_kinds.h).
int UndoRegisteredLibrary(const RecordArray& records, uint32_t i,
                          InstallObserver& observer);
int UndoLibraryBefore(const RecordArray& records, uint32_t i,
                      InstallObserver& observer);
int RegisterLines(const JournalRecord& record, char* lines, uint32_t room,
                  InstallObserver& observer);
int ParseRegisterLine(const char* text, UninstallEntry* entry);
int FormatRegisterLine(const UninstallEntry& entry, char* line, uint32_t room);
Reversal ReverseRegister(const RecordArray& entries, uint32_t section,
                         uint32_t i, char* text, uint32_t room);

// "0x80004005": a result code as the system's tools show it (room for 11).
void FormatResultCode(uint32_t code, char* text);
