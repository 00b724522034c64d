/*
 * Walks the listed folders depth first and hands each file to the visitor with its place. A folder
 * is entered first, then its place is formed from the outer one, and subfolders recurse with that
 * new place. A 0 from the visitor or from a path that does not fit ends the walk, each level
 * changing back on the way out.
 */
#include "builder/program_tree.h"

#include <cstring>

#include "builder/build_context.h"
#include "builder/directory_walk.h"
#include "platform/directories.h"
#include "platform/name_lookup.h"

namespace {

using FileVisit = std::function<int(const FileEntry&, const TreePlace&)>;

// The place of the directory name inside outer.
int EnterPlace(TreeWalk mode, const TreePlace& outer, const char* name,
               TreePlace* inner) {
  size_t length = strlen(outer.relative);
  // "root" and "bin" need 4 + 1 + 3 = 8 characters, and the ending null needs one more. Both
  // spellings have the same length, so one check covers them.
  size_t needed = length + (length ? 1 : 0) + strlen(name);
  if (needed >= sizeof inner->relative) {
    if (mode == TreeWalk::kBuild)
      ReportError("The relative directory is longer than %u characters: %s\\%s",
                  static_cast<unsigned>(kPathRoom - 1), outer.relative, name);
    return 0;
  }
  *inner = outer;
  if (length) {
    inner->relative[length] = '\\';
    inner->nativeRelative[length] = kPathSeparator;
    ++length;
  }
  strcpy(inner->relative + length, name);
  strcpy(inner->nativeRelative + length, name);
  return 1;
}

// Walks the directory name, one level below the working directory, whose
// relative directory is outer's and name.
int WalkDirectory(TreeWalk mode, const char* name, const TreePlace& outer,
                  const FileVisit& visit) {
  EnterFailure onFailure = mode == TreeWalk::kBuild ? EnterFailure::kReport
                                                    : EnterFailure::kPassOver;
  return InsideDirectory(name, onFailure, [&] {
    TreePlace inner;
    if (!EnterPlace(mode, outer, name, &inner)) return 0;
    return VisitEntries([&](const FileEntry& entry) {
      if (entry.attributes & kDirectoryAttribute)
        return WalkDirectory(mode, entry.name, inner, visit);
      return visit(entry, inner);
    });
  });
}

}  // namespace

int WalkProgramTree(TreeWalk mode, const FileVisit& visit) {
  TreePlace top;
  top.relative[0] = '\0';
  top.nativeRelative[0] = '\0';
  for (const ProgramTree& tree : kProgramTrees) {
    // A missing required folder still goes to WalkDirectory, which reports it in a build and
    // passes over it in a listing.
    if (!tree.required && !PathExists(tree.name)) continue;
    if (!WalkDirectory(mode, tree.name, top, visit)) return 0;
  }
  return 1;
}
