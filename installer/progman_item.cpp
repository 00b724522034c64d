/*
 * Creates the group and adds the item with two separate commands, and writes to the journal after
 * each one that made something. Only a journal failure returns 0; a refused name or command is
 * logged and returns 1, so that the caller can go on.
 */
#include "installer/progman_item.h"

#include "installer/install_text.h"
#include "installer/progman_commands.h"
#include "platform/progman_dde.h"

int MakeProgmanItem(const char* group, const char* title, const char* program,
                    InstallJournal& journal, InstallObserver& observer,
                    const char* iconFile, int32_t iconIndex) {
  char create[kPathRoom + 32], add[3 * kPathRoom + 48];
  char line[4 * kPathRoom + 96];
  if (!FormatProgmanCommand(create, sizeof create, "CreateGroup", group,
                            nullptr) ||
      !FormatProgmanAddItem(add, sizeof add, program, title, iconFile,
                            iconIndex)) {
    FormatText(line, sizeof line,
               "the group %s or its item %s has a name Program Manager "
               "cannot take: no shortcut made",
               group, title);
    observer.LogLine(line);
    return 1;
  }
  uint32_t items = 0;
  // Asked before CreateGroup, since afterwards the group exists either way. One that was already
  // there stays out of the journal.
  int wasThere = ProgmanGroupItemCount(group, &items);
  if (!ProgmanExecute(create)) {
    observer.LogLine("Program Manager did not answer: no shortcut made");
    return 1;
  }
  // Noted before the item is tried, so that the new group is on record even when AddItem fails.
  if (!wasThere && !journal.NoteProgmanGroup(group, observer)) return 0;
  if (!ProgmanExecute(add)) {
    FormatText(line, sizeof line, "Program Manager did not add %s: %s", title,
               add);
    observer.LogLine(line);
    return 1;
  }
  if (!journal.NoteProgmanItem(group, title, observer)) return 0;
  FormatText(line, sizeof line, "Program Manager: %s%s", create, add);
  observer.LogLine(line);
  return 1;
}
