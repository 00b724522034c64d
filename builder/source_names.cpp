#include "builder/source_names.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "builder/build_context.h"
#include "builder/directory_walk.h"
#include "builder/program_tree.h"
#include "platform/ascii_case.h"
#include "platform/directories.h"
#include "platform/file_io.h"
#include "platform/name_lookup.h"
#include "platform/path_room.h"
#include "support/file_search.h"
#include "support/shown_text.h"

int HasForbiddenCharacter(const char* name) {
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name);
       *c; ++c) {
    if (*c < 0x20 || strchr("\\/:*?\"<>|", *c) != nullptr) return 1;
  }
  return 0;
}

static std::string FoldCase(const char* name) {
  std::string folded(name);
  for (char& c : folded) c = UpperAscii(c);
  return folded;
}

int SameNameButCase(const char* first, const char* second) {
  return SameTextButCase(first, second);
}

// Checks the entries of the working directory that the build would use:
// with files only, the plain files of the install library; otherwise every
// entry of a program tree directory, whose subdirectories are checked in
// turn. shownPath is the directory's path for messages.
// The folders the check stands in, outermost first: each full path as the
// system spells it, and as messages show it.
struct Holder {
  std::string full;
  std::string shown;
};

// 1 unless the link name in the working directory leads back to a folder
// that holds it, which the walk would enter again and again.
static int CheckLinkLoop(const char* name, const std::string& shownPath,
                         const std::vector<Holder>& holders) {
  for (const Holder& holder : holders) {
    if (!IsSameFile(name, holder.full.c_str())) continue;
    ReportError(
        "%s is a link to %s, a folder that holds it: the walk would never "
        "end",
        ShownText(shownPath + kPathSeparator + name).c_str(),
        ShownText(holder.shown).c_str());
    return 0;
  }
  return 1;
}

static int CheckDirectory(const std::string& shownPath, size_t depthRoom,
                          int filesOnly, std::vector<Holder>* holders) {
  char working[kPathRoom];
  if (GetWorkingDirectory(working, sizeof working))
    holders->push_back({working, shownPath});
  else
    holders->push_back({"", shownPath});
  struct Leave {
    std::vector<Holder>* holders;
    ~Leave() { holders->pop_back(); }
  } leave{holders};
  std::map<std::string, std::string> folded;
  std::vector<std::string> directories;
  int named = VisitEntries([&](const FileEntry& entry) {
    int isDirectory = (entry.attributes & kDirectoryAttribute) != 0;
    if (filesOnly && isDirectory) return 1;
    std::string path = shownPath + kPathSeparator + entry.name;
    // Such an entry would be dropped by every later step, which reach files
    // through the ANSI calls.
    if (entry.nameNotAnsi) {
      ReportError(
          "%s: this Windows can't spell the name in its ANSI code page "
          "(\\uXXXX marks each character it lacks); rename it, or build "
          "where the code page holds it",
          ShownText(path).c_str());
      return 0;
    }
    if (HasForbiddenCharacter(entry.name)) {
      ReportError(
          "%s: a Windows disk can't hold this name (no \\ / : * ? \" "
          "< > | or control characters)",
          ShownText(path).c_str());
      return 0;
    }
    auto known = folded.find(FoldCase(entry.name));
    if (known != folded.end()) {
      ReportError(
          "%s and %s differ only in case: on a Windows disk one "
          "would replace the other",
          ShownText(shownPath + kPathSeparator + known->second).c_str(),
          ShownText(path).c_str());
      return 0;
    }
    folded[FoldCase(entry.name)] = entry.name;
    if (isDirectory && entry.link &&
        !CheckLinkLoop(entry.name, shownPath, *holders))
      return 0;
    if (isDirectory) directories.push_back(entry.name);
    return 1;
  });
  if (!named) return 0;
  for (const std::string& name : directories) {
    // Deeper than a relative directory can be: the walk reports it there.
    if (name.size() + 1 > depthRoom) continue;
    // A directory that cannot be entered is reported by the walk in turn.
    int checked = InsideDirectory(name.c_str(), EnterFailure::kPassOver, [&] {
      return CheckDirectory(shownPath + kPathSeparator + name,
                            depthRoom - name.size() - 1, 0, holders);
    });
    if (!checked) return 0;
  }
  return 1;
}

// Checks the folder tree below the base directory (with files only, its
// plain files alone).
static int CheckTree(const char* tree, int filesOnly) {
  if (!PathExists(tree)) return 1;
  std::string shownPath = std::string(baseDirectory) + kPathSeparator + tree;
  std::vector<Holder> holders;
  return InsideDirectory(tree, EnterFailure::kPassOver, [&] {
    return CheckDirectory(shownPath, kPathRoom - 1 - strlen(tree), filesOnly,
                          &holders);
  });
}

int CheckSourceNames() {
  if (!CheckTree("setup", 1)) return 0;
  for (const ProgramTree& tree : kProgramTrees) {
    if (!CheckTree(tree.name, 0)) return 0;
  }
  return 1;
}
