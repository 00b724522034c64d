// The one walk of a directory tree: change into a directory, search "*.*",
// pass over "." and "..", let the caller handle (and recurse into) each
// entry, change back.
#pragma once

#include <functional>

#include "support/file_search.h"

// Calls visit for each entry of the working directory but "." and ".." (and
// other names that begin with a dot), in search order. Stops at, and gives,
// the first 0 that visit returns; 1 when every visit gave 1.
int VisitEntries(const std::function<int(const FileEntry&)>& visit);

enum class EnterFailure {
  kReport,   // "Can't change directory <name>", and the walk stops
  kPassOver  // quietly, as though the directory were empty (the name check,
             // which only reads, leaves the report to the walk that follows)
};

// Changes into the directory name (below the working directory), runs work
// there and changes back to the directory it started in, also from one
// reached through a link, where ".." would lead elsewhere. 0 when work gave
// 0, or when name could not be entered or the way back failed ("Can't return
// change directory ..") and neither is passed over. After a failed work the
// way back is still tried, without a report: the failure is told already.
int InsideDirectory(const char* name, EnterFailure onFailure,
                    const std::function<int()>& work);
