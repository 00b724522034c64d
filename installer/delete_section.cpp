/*
 * Parses one delete line into an entry and, later, lists the files that its path stands for. Both
 * steps rest on IsDeletePattern, which decides whether a path is one file or a pattern over a
 * folder. ReadDeleteLine refuses what the listing is not meant to meet, such as wildcards in a
 * folder's name.
 */
#include "installer/delete_section.h"

#include "installer/install_text.h"
#include "platform/directory_search.h"
#include "platform/file_io.h"
#include "platform/path_room.h"

namespace {

// The start of path's last component.
const char* LastComponent(const char* path) {
  const char* last = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') last = p + 1;
  }
  return last;
}

int HasWildcard(const char* text) {
  for (; *text; ++text) {
    if (*text == '*' || *text == '?') return 1;
  }
  return 0;
}

}  // namespace

int IsDeletePattern(const char* path) {
  const char* last = LastComponent(path);
  return last[0] == '*' && (last[1] == '\0' || last[1] == '.');
}

int ReadDeleteLine(const SectionFields& fields, DeleteEntry* entry,
                   char* message, uint32_t room) {
  if (fields.count != 1) {
    // The "&& 0" makes the result 0 whatever CopyText returns.
    return CopyText(message, room, "one path is expected") && 0;
  }
  const char* path = fields.field[0];
  const char* last = LastComponent(path);
  // A path ending in a separator, such as "C:\DIR\", has an empty last component.
  if (!path[0] || !last[0]) {
    return CopyText(message, room, "the path names no file") && 0;
  }
  if (HasParentStep(path)) {
    return CopyText(message, room, "the path holds \"..\"") && 0;
  }
  for (const char* p = path; p < last; ++p) {
    if (*p == '*' || *p == '?') {
      return CopyText(message, room,
                      "a wildcard may stand only in the last component") &&
             0;
    }
  }
  // The second test skips the leading '*': "*.TXT" passes, "*.T?T" and "*.*" do not, and "A*.TXT"
  // already fails as no pattern.
  if (HasWildcard(last) && (!IsDeletePattern(path) || HasWildcard(last + 1))) {
    return CopyText(message, room,
                    "the only patterns are FOLDER\\* and FOLDER\\*.EXT") &&
           0;
  }
  if (!CheckPlaceholders(path, message, room)) return 0;
  FillBytes(entry, 0, sizeof *entry);
  return CopyText(entry->path, sizeof entry->path, path);
}

int ListDeleteFiles(const char* path, RecordArray& files) {
  char full[kPathRoom];
  if (!IsDeletePattern(path)) {
    PathFacts facts;
    // A missing file or a folder adds nothing and still counts as success.
    if (!ReadPathFacts(path, &facts) || facts.kind != PathKind::kFile) return 1;
    return CopyText(full, sizeof full, path) && files.AppendRecord(full);
  }
  // Listed whole before any goes: the copies kept beside them would match.
  char folder[kPathRoom];
  if (!CopyText(folder, sizeof folder, path)) return 0;
  uint32_t n = TextLength(folder);
  while (n > 0 && folder[n - 1] != '\\' && folder[n - 1] != '/') --n;
  // Cuts the pattern but keeps the separator, "C:\V\*.TMP" becoming "C:\V\", so that a found name
  // can be joined straight on.
  folder[n] = '\0';
  FoundEntry found;
  SearchHandle search = FindFirstEntry(path, &found);
  if (search == kNoSearch) return 1;
  int ok = 1;
  do {
    // In a do-while, continue goes to the condition, so the search still moves on.
    if (found.attributes & kFoundDirectory) continue;
    if (!FormatText(full, sizeof full, "%s%s", folder, found.name) ||
        !files.AppendRecord(full)) {
      ok = 0;
      // Leaves the loop instead of returning, so that the search handle is closed.
      break;
    }
  } while (FindNextEntry(search, &found) == 0);
  CloseSearch(search);
  return ok;
}
