// What a path's text says of it: full or not, and its parent.
#include "installer/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathText, KnowsAFullPath) {
  // A full path starts with a drive letter of either case, a colon and a backslash, or with two
  // backslashes and a server name.
  for (const char* full : {"C:\\", "c:\\x", "Z:\\a b\\c", "\\\\server\\share"})
    EXPECT_EQ(IsFullPath(full), 1) << full;
  // "C:VELKOR" still depends on the drive's current folder and "\VELKOR" on the current drive, so
  // neither counts as full.
  for (const char* partial : {"", "C:", "C:VELKOR", "VELKOR", "\\VELKOR",
                              "\\\\", "\\\\\\x", "1:\\x", ":\\x"})
    EXPECT_EQ(IsFullPath(partial), 0) << partial;
}

TEST(PathText, CutsAPathToItsParent) {
  struct Case {
    const char* path;
    const char* parent;  // null: it has none
  } cases[] = {
      {"C:\\A\\B", "C:\\A"},
      {"C:\\A", "C:\\"},
      {"\\A", "\\"},
      {"/tmp/x/y", "/tmp/x"},
      {"/x", "/"},
      {"C:\\A/B", "C:\\A"},
      {"\\\\srv\\share\\d", "\\\\srv\\share"},
      {"C:", nullptr},
      {"C:\\", nullptr},
      {"\\", nullptr},
      {"/", nullptr},
      {"", nullptr},
      {"NAME", nullptr},
  };
  for (const Case& c : cases) {
    char path[64];
    std::string given = c.path;
    given.copy(path, given.size());
    // std::string::copy writes no terminator, and CutToParent needs one.
    path[given.size()] = '\0';
    EXPECT_EQ(CutToParent(path), c.parent ? 1 : 0) << c.path;
    // A path without a parent must come back unchanged, not emptied.
    EXPECT_STREQ(path, c.parent ? c.parent : c.path) << c.path;
  }
}

}  // namespace
