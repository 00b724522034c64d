// How [UninstallRun] lines reach the uninstaller: nothing to undo on
// rollback, and one line of the uninstall log each,
//   uninstallrun=<flags>,"<program>",<arguments>
// flags as setup.ini spells them ("nowait hidden", or none), the arguments
// quoted as the command line takes them, {tmp} still to fill in. The
// uninstaller starts them first, before it undoes anything, and only a
// program of the sealed log that lies inside the target, the system or the
// Windows folder.
#pragma once

#include <cstdint>

#include "installer/reversal.h"

class InstallObserver;
class RecordArray;
struct JournalRecord;
struct UninstallEntry;

// The entries of the change table (change_kinds.h). The reversal does
// nothing: the programs ran before the rest was undone.
int UninstallRunLines(const JournalRecord& record, char* lines, uint32_t room,
                      InstallObserver& observer);
int ParseUninstallRunLine(const char* text, UninstallEntry* entry);
int FormatUninstallRunLine(const UninstallEntry& entry, char* line,
                           uint32_t room);
Reversal ReverseUninstallRun(const RecordArray& entries, uint32_t section,
                             uint32_t i, char* text, uint32_t room);

// Where the uninstaller lets a program start from ("" or null for a folder
// it does not know), and the folder of {tmp} ("" when none was made).
struct UninstallRunPlaces {
  const char* target;
  const char* systemFolder;
  const char* windowsFolder;
  const char* tmpFolder;
};

// Starts the program of an uninstallrun entry, waiting for it unless
// nowait; what happened goes into text. kKept when it is not started
// because of where it lies; kDone otherwise (a program that cannot start or
// ends with an exit code other than 0 is named, and the uninstall goes on).
Reversal StartUninstallProgram(const UninstallEntry& entry,
                               const UninstallRunPlaces& places, char* text,
                               uint32_t room);
