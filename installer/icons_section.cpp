#include "installer/icons_section.h"

#include "installer/install_text.h"
#include "installer/path_safety.h"

namespace {

// The longest name: NAME.lnk is one component of at most 255 characters.
constexpr uint32_t kMaxIconName = 251;

// A decimal number, "-" for a resource's number; 0 when it does not parse.
int ReadIconIndex(const char* text, int32_t* index) {
  const char* p = text[0] == '-' ? text + 1 : text;
  if (!*p) return 0;
  int32_t value = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9' || value > 6553) return 0;
    value = value * 10 + (*p - '0');
  }
  if (value > 65535) return 0;
  *index = text[0] == '-' ? -value : value;
  return 1;
}

}  // namespace

int ReadIconLine(const SectionFields& fields, IconEntry* entry, char* message,
                 uint32_t room) {
  FillBytes(entry, 0, sizeof *entry);
  if (fields.count < 2 || fields.count > 6) {
    return CopyText(message, room,
                    "an [Icons] line is NAME, TARGET[, ARGUMENTS[, WORKING "
                    "FOLDER[, ICON FILE[, ICON INDEX]]]]") &&
           0;
  }
  for (int i = 0; i < fields.count; ++i) {
    if (HasParentStep(fields.field[i])) {
      return FormatText(message, room, "\"%s\" holds \"..\"",
                        fields.field[i]) &&
             0;
    }
    if (i < 5 && !CheckPlaceholders(fields.field[i], message, room)) return 0;
    // {tmp} goes at the end of the install: a shortcut into it would not
    // start anything.
    if (HoldsTmpPlaceholder(fields.field[i])) {
      return CopyText(message, room, "an icon may not use {tmp}") && 0;
    }
  }
  // The name stands for itself: a folder put in it could move the
  // shortcut out of the group.
  PlaceholderFolders none = {"", "", "", "", "", ""};
  if (!ExpandPlaceholders(fields.field[0], none, entry->name,
                          sizeof entry->name)) {
    return FormatText(message, room,
                      "the icon's name \"%s\" may hold no placeholder",
                      fields.field[0]) &&
           0;
  }
  if (!IsSafeName(entry->name) || TextLength(entry->name) > kMaxIconName) {
    return FormatText(message, room,
                      "the icon's name \"%s\" is not a file name Windows "
                      "can store",
                      fields.field[0]) &&
           0;
  }
  if (!fields.field[1][0]) {
    return CopyText(message, room, "the icon has no TARGET") && 0;
  }
  if (fields.count == 6 && fields.field[5][0] &&
      !ReadIconIndex(fields.field[5], &entry->iconIndex)) {
    return FormatText(message, room,
                      "the icon index \"%s\" is not a number from -65535 to "
                      "65535",
                      fields.field[5]) &&
           0;
  }
  char* parts[] = {entry->target, entry->arguments, entry->workingFolder,
                   entry->iconFile};
  for (int i = 1; i < fields.count && i < 5; ++i) {
    CopyText(parts[i - 1], kSectionFieldRoom, fields.field[i]);
  }
  return 1;
}
