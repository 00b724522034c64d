/*
 * Holds one table with a row for each kind of change, and three lookups that find a row by journal
 * action, by uninstall kind or by the start of a log line. Callers go through the row's function
 * pointers, so they need no switch over the kinds; a new kind is added as a row here. The rows are
 * constant and live as long as the program, so callers keep the returned pointer without owning
 * it.
 */
#include "installer/change_kinds.h"

#include "installer/delete_undo.h"
#include "installer/ini_undo.h"
#include "installer/install_text.h"
#include "installer/journal_record.h"
#include "installer/register_undo.h"
#include "installer/registry_undo.h"
#include "installer/run_undo.h"
#include "installer/uninstall_line.h"

namespace {

// For records that leave no trace in the uninstall log: the text is empty, and that is a success,
// not the 0 of lines that cannot be made.
int NoLines(const JournalRecord&, char* lines, uint32_t room,
            InstallObserver&) {
  return CopyText(lines, room, "");
}

// Answers 1, as an undo that worked does, so that a record with nothing of its own to reverse does
// not count as a failure.
int NothingToUndo(const RecordArray&, uint32_t, InstallObserver&) { return 1; }

// The values follow the field order of ChangeKind. A row with uninstall kind 0 also has no prefix,
// parse, format or reverse, so those pointers must not be called for it; undo and uninstallLines
// are set in every row. A registry tree shares the parser of a registry key, but has its own
// prefix, format and reverse.
const ChangeKind kKinds[] = {
    {static_cast<int32_t>(JournalAction::kRegistryOldPart), 0, nullptr,
     NothingToUndo, NoLines, nullptr, nullptr, nullptr},
    {static_cast<int32_t>(JournalAction::kRegistryValue),
     static_cast<int32_t>(UninstallKind::kRegistryValue),
     "regvalue=", UndoRegistryValue, RegistryValueLines, ParseRegistryValueLine,
     FormatRegistryValueLine, ReverseRegistryValue},
    {static_cast<int32_t>(JournalAction::kRegistryKeyMade),
     static_cast<int32_t>(UninstallKind::kRegistryKey),
     "regkey=", UndoRegistryKey, RegistryKeyLines, ParseRegistryKeyLine,
     FormatRegistryKeyLine, ReverseRegistryKey},
    {static_cast<int32_t>(JournalAction::kRegistryTree),
     static_cast<int32_t>(UninstallKind::kRegistryTree),
     "regtree=", NothingToUndo, RegistryTreeLines, ParseRegistryKeyLine,
     FormatRegistryTreeLine, ReverseRegistryTree},
    {static_cast<int32_t>(JournalAction::kIniFileMade),
     static_cast<int32_t>(UninstallKind::kIniFile), "inifile=", UndoIniFile,
     IniFileLines, ParseIniFileLine, FormatIniFileLine, ReverseIniFile},
    {static_cast<int32_t>(JournalAction::kIniOldValue), 0, nullptr,
     NothingToUndo, NoLines, nullptr, nullptr, nullptr},
    {static_cast<int32_t>(JournalAction::kIniKey),
     static_cast<int32_t>(UninstallKind::kIniKey), "inikey=", UndoIniKey,
     IniKeyLines, ParseIniKeyLine, FormatIniKeyLine, ReverseIniKey},
    {static_cast<int32_t>(JournalAction::kIniSection),
     static_cast<int32_t>(UninstallKind::kIniSection),
     "inisection=", NothingToUndo, IniSectionLines, ParseIniSectionLine,
     FormatIniSectionLine, ReverseIniSection},
    {static_cast<int32_t>(JournalAction::kUninstallDelete),
     static_cast<int32_t>(UninstallKind::kUninstallDelete), "uninstalldelete=",
     NothingToUndo, UninstallDeleteLines, ParseUninstallDeleteLine,
     FormatUninstallDeleteLine, ReverseUninstallDelete},
    {static_cast<int32_t>(JournalAction::kUninstallRun),
     static_cast<int32_t>(UninstallKind::kUninstallRun),
     "uninstallrun=", NothingToUndo, UninstallRunLines, ParseUninstallRunLine,
     FormatUninstallRunLine, ReverseUninstallRun},
    {static_cast<int32_t>(JournalAction::kRegisteredLibrary),
     static_cast<int32_t>(UninstallKind::kRegister),
     "register=", UndoRegisteredLibrary, RegisterLines, ParseRegisterLine,
     FormatRegisterLine, ReverseRegister},
    {static_cast<int32_t>(JournalAction::kLibraryBefore), 0, nullptr,
     UndoLibraryBefore, NoLines, nullptr, nullptr, nullptr},
};

}  // namespace

const ChangeKind* ChangeKindOfAction(int32_t action) {
  for (const ChangeKind& kind : kKinds) {
    if (kind.action == action) return &kind;
  }
  return nullptr;
}

const ChangeKind* ChangeKindOfEntry(int32_t uninstallKind) {
  for (const ChangeKind& kind : kKinds) {
    // Three rows hold 0 for "none". Without the first test, a kind of 0 would find the first of
    // them, whose reverse is nullptr.
    if (kind.uninstallKind != 0 && kind.uninstallKind == uninstallKind) {
      return &kind;
    }
  }
  return nullptr;
}

const ChangeKind* ChangeKindOfLine(const char* line) {
  for (const ChangeKind& kind : kKinds) {
    // Rows without a prefix are passed over before its length is taken. Each prefix ends in '=',
    // so none is the start of another and the order of the rows does not matter here.
    if (kind.prefix &&
        SamePrefixNoCase(line, kind.prefix, TextLength(kind.prefix))) {
      return &kind;
    }
  }
  return nullptr;
}
