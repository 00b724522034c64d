// One record of an install's journal (see install_journal.h): what was
// about to change and what is needed to put it back. Each kind's undo is
// found in the table of change_kinds.h or in the journal itself.
#pragma once

#include <cstdint>

#include "platform/path_room.h"

enum class JournalAction : int32_t {
  kMadeFolder = 1,     // path: a folder that was not there
  kPlacedFile = 2,     // path: a file that was not there
  kReplacedFile = 3,   // path: a file to replace; kept: the empty placeholder
                       // made beside it for the old file
  kPendingFile = 4,    // path: a file in use; kept: the new one beside it,
                       // which replaces it when Windows next starts
  kMovedAside = 5,     // path, kept: the old file is now at kept
  kTemporaryFile = 6,  // path: a destination beside which new files are
                       // about to be made (".NAME.xxxxxxxx.tmp")
  kCommitted = 7,      // everything is in: only the old copies are left to
                       // delete
  kCountedShared = 8,  // path: a shared system file whose count goes up;
                       // kept: its count before, in decimal
  kRegisteredUninstall = 9,  // path: the Uninstall key written; kept: "1"
                             // when it was there before (it then stays)
  kMadeShortcut = 10,        // path: a shortcut file that was not there
  kMadeProgmanGroup = 11,    // path: a Program Manager group that was not there
  kMadeProgmanItem = 12,     // path: its group; kept: the item's title
  kSealedLog = 13,  // path: the Uninstall key given the log's digest; kept:
                    // the digest it held before, "" when none
  // Registry changes (registry_change.h): path "<root>:<key>".
  kRegistryOldPart = 14,  // kept: a part of a value's old bytes in hex, in
                          // order, just before the value's record
  kRegistryValue = 15,    // kept: "<flags>:<old>:<name>", old "-" when the
                          // value was not there, else "<type>.<size>"
  kRegistryKeyMade = 16,  // a key that was not there
  kRegistryTree = 17,     // a key that goes whole at uninstall (deletekey)
  // INI changes (ini_change.h): path the file.
  kIniFileMade = 18,  // the file was not there
  kIniOldValue = 19,  // kept: "=<old text>", or "-" (no key; its section
                      // had keys) or "!" (no key, no section), just before
                      // the key's record
  kIniKey = 20,       // kept: "<flags>:<section>]<key>"
  kIniSection = 21,   // kept: a section that goes at uninstall
  // [UninstallDelete] (delete_undo.h): path a file or FOLDER\*.EXT that
  // goes at uninstall; nothing to undo on rollback.
  kUninstallDelete = 22,
  kDeletedAside = 23,  // path, kept: a [Delete] file, now at kept (moved
                       // back on rollback, deleted at commit)
  // [UninstallRun] (run_undo.h): path the program, kept "<flags>:<arguments>";
  // nothing to undo on rollback.
  kUninstallRun = 24,
  // [Register] (register_undo.h): path the library.
  kRegisteredLibrary = 25,  // DllRegisterServer about to be called
  kLibraryBefore = 26,      // the library was there before the files came:
                            // registered again once the rollback put it back
};

// Room for the temporary names made beside a destination path.
constexpr uint32_t kJournalPathRoom = kPathRoom + 32;

struct JournalRecord {
  int32_t action;  // a JournalAction
  char path[kJournalPathRoom];
  char kept[kJournalPathRoom];
};
