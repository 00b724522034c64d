#include "builder/source_names.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "builder/build_driver.h"
#include "platform/platform.h"
#include "support/directory_path.h"
#include "support/file_search.h"

int HasForbiddenCharacter(const char* name) {
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name);
       *c; ++c) {
    if (*c < 0x20 || strchr("\\/:*?\"<>|", *c) != nullptr) return 1;
  }
  return 0;
}

static std::string FoldCase(const char* name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}

int SameNameButCase(const char* first, const char* second) {
  return FoldCase(first) == FoldCase(second);
}

// A name as the message shows it: control characters written as \xNN, so
// that the report stays on its line.
static std::string Shown(const std::string& path) {
  std::string shown;
  for (unsigned char c : path) {
    if (c < 0x20) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += escape;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// Checks the entries of the working directory that the build would use:
// with files only, the plain files of the install library; otherwise every
// entry of a program tree directory, whose subdirectories are checked in
// turn. shownPath is the directory's path for messages.
static int CheckDirectory(const std::string& shownPath, size_t depthRoom,
                          int filesOnly) {
  std::map<std::string, std::string> folded;
  FileSearch search;
  FileEntry entry;
  std::vector<std::string> directories;
  for (int found = search.FindFirst("*.*", &entry); found == 0;
       found = search.FindNext(&entry)) {
    if (entry.name[0] == '.') continue;
    int isDirectory = (entry.attributes & kDirectoryAttribute) != 0;
    if (filesOnly && isDirectory) continue;
    std::string path = shownPath + kPathSeparator + entry.name;
    if (HasForbiddenCharacter(entry.name)) {
      ReportError(
          "%s: a Windows disk can't hold this name (no \\ / : * ? \" "
          "< > | or control characters)",
          Shown(path).c_str());
      return 0;
    }
    auto known = folded.find(FoldCase(entry.name));
    if (known != folded.end()) {
      ReportError(
          "%s and %s differ only in case: on a Windows disk one "
          "would replace the other",
          Shown(shownPath + kPathSeparator + known->second).c_str(),
          Shown(path).c_str());
      return 0;
    }
    folded[FoldCase(entry.name)] = entry.name;
    if (isDirectory) directories.push_back(entry.name);
  }
  for (const std::string& name : directories) {
    // Deeper than a relative directory can be: the walk reports it there.
    if (name.size() + 1 > depthRoom) continue;
    char parent[kPathRoom];
    int haveParent = GetWorkingDirectory(parent, sizeof parent);
    // A directory that cannot be entered is reported by the walk in turn.
    if (!ChangeDirectory(name.c_str())) continue;
    int checked = CheckDirectory(shownPath + kPathSeparator + name,
                                 depthRoom - name.size() - 1, 0);
    ChangeDirectory(haveParent ? parent : "..");
    if (!checked) return 0;
  }
  return 1;
}

int CheckSourceNames() {
  static const char* const kTrees[] = {"setup", "system", "ntsys32", "root"};
  char start[kPathRoom];
  if (!GetWorkingDirectory(start, sizeof start))
    snprintf(start, sizeof start, "%s", baseDirectory);
  for (const char* tree : kTrees) {
    if (!PathExists(tree) || !ChangeDirectory(tree)) continue;
    std::string shownPath = std::string(baseDirectory) + kPathSeparator + tree;
    int filesOnly = strcmp(tree, "setup") == 0;
    int checked =
        CheckDirectory(shownPath, kPathRoom - 1 - strlen(tree), filesOnly);
    ChangeDirectory(start);
    if (!checked) return 0;
  }
  return 1;
}
