/*
 * Checks the single field of a [Register] line and copies it, placeholders unexpanded, into an
 * entry; a path that cannot name one library is refused with a message.
 */
#include "installer/register_section.h"

#include "installer/install_text.h"

int ReadRegisterLine(const SectionFields& fields, RegisterEntry* entry,
                     char* message, uint32_t room) {
  if (fields.count != 1) {
    // The "&& 0" makes the result 0 whatever CopyText returns.
    return CopyText(message, room, "one library is expected") && 0;
  }
  const char* path = fields.field[0];
  uint32_t n = TextLength(path);
  if (n == 0 || path[n - 1] == '\\' || path[n - 1] == '/') {
    return CopyText(message, room, "the path names no file") && 0;
  }
  if (HasParentStep(path)) {
    return CopyText(message, room, "the path holds \"..\"") && 0;
  }
  for (const char* p = path; *p; ++p) {
    if (*p == '*' || *p == '?') {
      return CopyText(message, room, "a library is named without wildcards") &&
             0;
    }
  }
  if (!CheckPlaceholders(path, message, room)) return 0;
  // Leaves line at 0, as its number is not known here.
  FillBytes(entry, 0, sizeof *entry);
  return CopyText(entry->path, sizeof entry->path, path);
}
