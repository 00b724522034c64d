/*
 * Runs the support helpers against the real file system, each scratch file in a TestDirectory of
 * its own. The cleanup test closes a scope to run the destructor and then looks at what is left.
 * The host path test reads this very source file by two names that the build passes in as macros.
 */
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(TestDirectoryTest, GoesWithEverythingInItAlsoReadOnlyEntries) {
  fs::path root;
  fs::path start = fs::current_path();
  {
    TestDirectory dir;
    root = dir.Root();
    ASSERT_TRUE(fs::is_directory(root));
    dir.Write("a/b/file.bin", std::string("x\0y", 3));
    EXPECT_EQ(dir.Read("a/b/file.bin"), std::string("x\0y", 3));
    EXPECT_TRUE(dir.Exists("a/b"));
    EXPECT_FALSE(dir.Exists("a/missing"));
    MakeReadOnly(dir.Path("a/b/file.bin"));
    // Without write permission on a/b, file.bin cannot be unlinked on Unix by an ordinary user, so
    // the destructor has to restore it.
    fs::permissions(dir.Path("a/b"),
                    fs::perms::owner_read | fs::perms::owner_exec);
    fs::current_path(dir.Path("a"));
  }
  EXPECT_FALSE(fs::exists(root));
  EXPECT_EQ(fs::current_path(), start);
}

TEST(WholeFileTest, ReadsBackEveryByteAndTellsAMissingFile) {
  TestDirectory dir;
  std::string bytes;
  // 70000 bytes exceed the reader's 65536-byte chunk, so a second read of 4464 must be appended.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i % 256);
  EXPECT_TRUE(WriteFileBytes(dir.Path("f"), bytes));
  bool exists = false;
  EXPECT_EQ(ReadFileBytes(dir.Path("f"), &exists), bytes);
  EXPECT_TRUE(exists);
  // exists is still true from the read above, so the next check proves that a failed open clears
  // it.
  EXPECT_EQ(ReadFileBytes(dir.Path("missing"), &exists), "");
  EXPECT_FALSE(exists);
  EXPECT_EQ(Names(dir.Root()), std::vector<std::string>{"f"});
  EXPECT_TRUE(CanWriteIn(dir.Path()));
  EXPECT_EQ(Names(dir.Root()), std::vector<std::string>{"f"});
}

// The build names this file once by its Unix path and once as the tests name
// host files (cmake/testing.cmake); HostPath must reach the same file.
TEST(HostPathTest, ReachesTheFileTheBuildNames) {
  std::string viaHostPath = ReadFileBytes(HostPath(THIS_FILE_UNIX_PATH));
  // Two failed reads would compare equal as "", so first look for text known to be in this file.
  EXPECT_NE(viaHostPath.find("ReachesTheFileTheBuildNames"), std::string::npos);
  EXPECT_EQ(viaHostPath, ReadFileBytes(THIS_FILE_HOST_PATH));
  // Paths that are no Unix paths pass unchanged.
  EXPECT_EQ(HostPath("C:\\already"), "C:\\already");
  EXPECT_EQ(HostPath("relative/name"), "relative/name");
}

}  // namespace
