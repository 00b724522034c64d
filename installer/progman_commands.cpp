/*
 * Builds Program Manager commands as bracketed text and sends the ones that remove an item or an
 * empty group. Names are checked before they go between quotes, and a removal goes on to its next
 * step only when the one before succeeded, so a refused name means that nothing is sent.
 */
#include "installer/progman_commands.h"

#include "installer/install_text.h"
#include "platform/path_room.h"
#include "platform/progman_dde.h"

namespace {

int Acceptable(const char* name) {
  if (!name[0]) return 0;
  for (const char* c = name; *c; ++c) {
    // Unsigned, so that letters above 0x7F do not turn negative and pass for control characters.
    unsigned char u = static_cast<unsigned char>(*c);
    if (u < 0x20 || u == 0x7F || *c == '"' || *c == '[' || *c == ']') {
      return 0;
    }
  }
  return 1;
}

}  // namespace

int FormatProgmanCommand(char* out, uint32_t room, const char* verb,
                         const char* first, const char* second) {
  if (!Acceptable(first) || (second && !Acceptable(second))) return 0;
  return second ? FormatText(out, room, "[%s(\"%s\",\"%s\")]", verb, first,
                             second)
                : FormatText(out, room, "[%s(\"%s\")]", verb, first);
}

int RemoveProgmanItem(const char* group, const char* title) {
  // ShowGroup's second argument is a number (1: shown and made active).
  char show[kPathRoom + 32], remove[kPathRoom + 32], both[2 * kPathRoom + 64];
  // show is never sent: building it checks group, which the combined command below inserts without
  // a check.
  return FormatProgmanCommand(show, sizeof show, "ShowGroup", group,
                              nullptr) &&
         FormatProgmanCommand(remove, sizeof remove, "DeleteItem", title,
                              nullptr) &&
         FormatText(both, sizeof both, "[ShowGroup(\"%s\",1)]%s", group,
                    remove) &&
         ProgmanExecute(both);
}

int RemoveProgmanGroupIfEmpty(const char* group) {
  char remove[kPathRoom + 32];
  uint32_t items = 1;
  // A failed count ends it here, so a group is not deleted on a guess.
  return ProgmanGroupItemCount(group, &items) && items == 0 &&
         FormatProgmanCommand(remove, sizeof remove, "DeleteGroup", group,
                              nullptr) &&
         ProgmanExecute(remove);
}
