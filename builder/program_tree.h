// The program tree: the folders whose files the disks carry, and the one
// walk of their files, which the build and the compressions ahead of it
// both take.
#pragma once

#include <functional>

#include "platform/path_room.h"
#include "support/file_search.h"

// The program tree's folders below the base directory, in the walk's order:
// the files for the Windows system folder, those for NT's, and the
// product's own. Only the product's must be there.
struct ProgramTree {
  const char* name;
  bool required;
};
constexpr ProgramTree kProgramTrees[] = {
    {"system", false}, {"ntsys32", false}, {"root", true}};

// Where the walk stands, handed down it by value: the relative directory of
// the files being placed.
struct TreePlace {
  char relative[kPathRoom];        // with backslashes, for the manifest
  char nativeRelative[kPathRoom];  // with the native separator, for the disks
};

enum class TreeWalk {
  kBuild,  // a folder that cannot be entered, or a relative directory that
           // is too long, is reported and ends the walk
  kList    // quietly: the first passed over, the second ends the walk; the
           // build's own walk reports them when it gets there
};

// Calls visit for each file of the program tree, in the walk's order, with
// the file's folder as the working directory. Expects the base directory as
// the working directory. Stops at, and gives, the first 0 that visit gives
// (or a failure of the walk's own); 1 when the whole tree was walked.
int WalkProgramTree(
    TreeWalk mode,
    const std::function<int(const FileEntry&, const TreePlace&)>& visit);
