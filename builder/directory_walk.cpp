/*
 * Steps into folders and visits the entries found there, so that nesting the two calls walks a
 * tree depth first and a 0 from a callback unwinds it.
 */
#include "builder/directory_walk.h"

#include "builder/build_context.h"
#include "platform/directories.h"
#include "support/directory_path.h"

int VisitEntries(const std::function<int(const FileEntry&)>& visit) {
  FileSearch search;
  FileEntry entry;
  // Here 0 means that an entry was found, unlike the 1 for success used by the callbacks.
  for (int found = search.FindFirst("*.*", &entry); found == 0;
       found = search.FindNext(&entry)) {
    if (entry.name[0] == '.') continue;
    if (!visit(entry)) return 0;
  }
  return 1;
}

int InsideDirectory(const char* name, EnterFailure onFailure,
                    const std::function<int()>& work) {
  char parent[kPathRoom];
  int haveParent = GetWorkingDirectory(parent, sizeof parent);
  if (!ChangeDirectory(name)) {
    if (onFailure == EnterFailure::kPassOver) return 1;
    ReportError("Can't change directory %s", name);
    return 0;
  }
  int worked = work();
  // ".." stands in only when the starting path could not be read.
  int back = ChangeDirectory(haveParent ? parent : "..");
  if (!worked) return 0;
  if (!back) {
    if (onFailure == EnterFailure::kPassOver) return 1;
    ReportError("Can't return change directory ..");
    return 0;
  }
  return 1;
}
