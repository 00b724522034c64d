/*
 * Deletes a folder from the bottom up, calling itself for each subfolder. A failure does not stop
 * it: it removes what it can and reports 0 at the end.
 */
#include "installer/folder_tree.h"

#include "installer/install_text.h"
#include "platform/directories.h"
#include "platform/directory_search.h"
#include "platform/file_io.h"
#include "platform/path_room.h"
#include "support/record_array.h"

namespace {

struct Listed {
  uint32_t attributes;
  char name[kPathRoom];
};

}  // namespace

int RemoveFolderTree(const char* folder) {
  // Comes before the listing, which would otherwise show the contents of the link's target.
  if (IsLinkPath(folder)) return DeleteLink(folder);
  char path[kPathRoom];
  if (!FormatText(path, sizeof path, "%s\\*", folder)) return 0;
  // Listed whole first: the search is not disturbed by what goes.
  RecordArray listed(sizeof(Listed));
  FoundEntry found;
  SearchHandle search = FindFirstEntry(path, &found);
  int whole = 1;
  if (search != kNoSearch) {
    do {
      if (SameText(found.name, ".") || SameText(found.name, "..")) continue;
      Listed entry;
      entry.attributes = found.attributes;
      CopyText(entry.name, sizeof entry.name, found.name);
      // An entry that could not be noted is not deleted, so the result must be 0.
      if (!listed.AppendRecord(&entry)) whole = 0;
    } while (FindNextEntry(search, &found) == 0);
    CloseSearch(search);
  }
  Listed entry;
  for (uint32_t i = 0; i < listed.Count(); ++i) {
    listed.GetRecord(&entry, i);
    if (!FormatText(path, sizeof path, "%s\\%s", folder, entry.name)) {
      whole = 0;
    } else if (entry.attributes & kFoundLink) {
      // Tested before the directory flag, since a junction can carry both.
      whole &= DeleteLink(path);
    } else if (entry.attributes & kFoundDirectory) {
      whole &= RemoveFolderTree(path);
    } else {
      whole &= DeleteOneFile(path);
    }
  }
  // The folder's removal comes first so that it is tried even after a failure inside.
  return RemoveOneDirectory(folder) && whole;
}
