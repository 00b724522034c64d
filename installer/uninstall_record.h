// The last steps of an install, taken through its journal like every other:
// the Start-menu shortcut, the uninstaller copied into the target, the
// product's entry in "Add/Remove Programs", and a section for this install
// appended to the uninstall log (see uninstall_log.h).
#pragma once

#include "installer/install_journal.h"
#include "installer/install_observer.h"
#include "platform/path_room.h"

struct UninstallSetup {
  char program[kPathRoom];  // the engine's own file: copied as UNINSTAL.EXE
  char title[kPathRoom];    // DisplayName; the key is made from it
  // The shortcut "title" to target\startProgram in the Start-menu folder
  // group; none when either is "" or with noIcons.
  char group[kPathRoom];
  char startProgram[kPathRoom];
  int noIcons;
  // Bytes appended to the uninstaller's copy: the texts it shows in the
  // install's language (see uninstaller_messages.h). None when null.
  const void* trailer = nullptr;
  uint32_t trailerSize = 0;
};

// 1 when all three are done; 0 with a log line (the install then rolls back).
int RecordForUninstall(const UninstallSetup& setup, const char* target,
                       InstallJournal& journal, InstallObserver& observer);
