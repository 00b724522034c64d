// How registry changes are undone: by a rollback from the journal's records
// (a value's old type and bytes, or its absence; a key that was not there),
// and by the uninstaller from the uninstall log's lines:
//   regkey=<ROOT>,"<key>"     a key the install made: removed when empty
//   regvalue=<ROOT>,<type>,<size>,<crc32>,"<key>","<name>"
//                             a value the install wrote that goes at
//                             uninstall; kept (and named) when it no longer
//                             holds these bytes
//   regtree=<ROOT>,"<key>"    deletekey: the key and all below it go, unless
//                             a value the install wrote there changed since
// A key or name never holds a quote: setup.ini's fields cannot.
#pragma once

#include <cstdint>

class InstallObserver;
class RecordArray;
struct JournalRecord;
struct UninstallEntry;

#include "installer/reversal.h"
#include "platform/registry.h"

// "<root>:<key>", the path of a registry record; 0 when it does not fit.
int RegistryPlaceOf(int32_t root, const char* key, char* place, uint32_t room);
// The root and key of a place; 0 when it is not one.
int SplitRegistryPlace(const char* place, int32_t* root, const char** key);
// "HKLM", "HKCU", "HKCR"; "" for another root.
const char* RegistryRootName(int32_t root);
// "HKLM\key\name" ("(default)" for an empty name), for the log.
void DescribeRegistryValue(int32_t root, const char* key, const char* name,
                           char* text, uint32_t room);

// The journal's kept text of a value about to be written: its flags and old
// state, the old bytes going into parts of kRegistryOldPart records.
int RegistryOldState(uint32_t flags, const RegistryValue* old, int existed,
                     const char* name, char* kept, uint32_t room);
// Old bytes per kRegistryOldPart record, and the kept text of part `part`.
constexpr uint32_t kRegistryPartBytes = 140;
int RegistryOldPart(const RegistryValue& old, uint32_t part, char* kept,
                    uint32_t room);

// The entries of the change table (change_kinds.h).
int UndoRegistryValue(const RecordArray& records, uint32_t i,
                      InstallObserver& observer);
int UndoRegistryKey(const RecordArray& records, uint32_t i,
                    InstallObserver& observer);
int RegistryValueLines(const JournalRecord& record, char* lines, uint32_t room,
                       InstallObserver& observer);
int RegistryKeyLines(const JournalRecord& record, char* lines, uint32_t room,
                     InstallObserver& observer);
int RegistryTreeLines(const JournalRecord& record, char* lines, uint32_t room,
                      InstallObserver& observer);
int ParseRegistryValueLine(const char* text, UninstallEntry* entry);
int ParseRegistryKeyLine(const char* text, UninstallEntry* entry);
int FormatRegistryValueLine(const UninstallEntry& entry, char* line,
                            uint32_t room);
int FormatRegistryKeyLine(const UninstallEntry& entry, char* line,
                          uint32_t room);
int FormatRegistryTreeLine(const UninstallEntry& entry, char* line,
                           uint32_t room);
Reversal ReverseRegistryValue(const RecordArray& entries, uint32_t section,
                              uint32_t i, char* text, uint32_t room);
Reversal ReverseRegistryKey(const RecordArray& entries, uint32_t section,
                            uint32_t i, char* text, uint32_t room);
Reversal ReverseRegistryTree(const RecordArray& entries, uint32_t section,
                             uint32_t i, char* text, uint32_t room);
