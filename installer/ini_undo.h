// How INI changes are undone: by a rollback from the journal's records (a
// key's old text, or its absence and whether its section had keys; a file
// that was not there), and by the uninstaller from the uninstall log's
// lines:
//   inifile="<file>"            a file the install made: it goes when no
//                               key is left in it
//   inikey=<crc32>,<size>,"<file>","<section>","<key>"
//                               a key the install wrote that goes at
//                               uninstall; kept (and named) when its text is
//                               no longer what the install wrote
//   inisection="<file>","<section>"
//                               deletesection: the whole section goes,
//                               unless a key the install wrote there changed
// No field holds a quote: setup.ini's fields cannot.
#pragma once

#include <cstdint>

#include "installer/reversal.h"

class InstallObserver;
class RecordArray;
struct JournalRecord;
struct UninstallEntry;

// The journal's kept text of a key about to be written, "<flags>:<section>]
// <key>", flags those of its line and kIniKeyExisted when the key was
// there before; 0 when it does not fit.
constexpr uint32_t kIniKeyExisted = 0x100;
int IniKeyRecord(uint32_t flags, const char* section, const char* key,
                 char* kept, uint32_t room);

// The entries of the change table (change_kinds.h).
int UndoIniFile(const RecordArray& records, uint32_t i,
                InstallObserver& observer);
int UndoIniKey(const RecordArray& records, uint32_t i,
               InstallObserver& observer);
int IniFileLines(const JournalRecord& record, char* lines, uint32_t room,
                 InstallObserver& observer);
int IniKeyLines(const JournalRecord& record, char* lines, uint32_t room,
                InstallObserver& observer);
int IniSectionLines(const JournalRecord& record, char* lines, uint32_t room,
                    InstallObserver& observer);
int ParseIniFileLine(const char* text, UninstallEntry* entry);
int ParseIniKeyLine(const char* text, UninstallEntry* entry);
int ParseIniSectionLine(const char* text, UninstallEntry* entry);
int FormatIniFileLine(const UninstallEntry& entry, char* line, uint32_t room);
int FormatIniKeyLine(const UninstallEntry& entry, char* line, uint32_t room);
int FormatIniSectionLine(const UninstallEntry& entry, char* line,
                         uint32_t room);
Reversal ReverseIniFile(const RecordArray& entries, uint32_t section,
                        uint32_t i, char* text, uint32_t room);
Reversal ReverseIniKey(const RecordArray& entries, uint32_t section, uint32_t i,
                       char* text, uint32_t room);
Reversal ReverseIniSection(const RecordArray& entries, uint32_t section,
                           uint32_t i, char* text, uint32_t room);
