#include "support/directory_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/name_lookup.h"
#include "support/tests/memory_faults.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Everything below root, as "a", "a/b", ... in sorted order.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    entries.push_back(entry.path().lexically_relative(root).generic_string());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

class DirectoryPathTest : public MemoryFaultTest {
 protected:
  TestDirectory dir;
};

// The fixture's own path is absolute: on Windows it begins with a drive
// letter ("C:\users\..."), on POSIX with '/'.
TEST_F(DirectoryPathTest, MakesEveryMissingLevelOutermostFirst) {
  struct {
    const char* tail;
    std::vector<std::string> made;
  } cases[] = {
      {"\\a\\b\\c", {"a", "a/b", "a/b/c"}}, {"\\a\\b\\", {"a", "a/b"}},
      {"\\a\\\\b", {"a", "a/b"}},           {"/a/b", {"a", "a/b"}},
      {"\\a/b\\c/", {"a", "a/b", "a/b/c"}}, {"\\x", {"x"}},
  };
  if (kPathSeparator == '\\') {
    ASSERT_EQ(dir.Path().substr(1, 2), ":\\") << dir.Path();
  }
  for (const auto& c : cases) {
    TestDirectory fresh;
    EXPECT_EQ(MakeDirectoryPath((fresh.Path() + c.tail).c_str()), 1) << c.tail;
    EXPECT_EQ(Tree(fresh.Root()), c.made) << c.tail;
  }
}

TEST_F(DirectoryPathTest, ExistingPathsAndFilesInTheWay) {
  dir.MakeDirectory("have/sub");
  dir.Write("plain", "p");
  const std::vector<std::string> before = {"have", "have/sub", "plain"};
  // Existing, as a directory or a plain file: 1, nothing made.
  EXPECT_EQ(MakeDirectoryPath((dir.Path() + "\\have\\sub").c_str()), 1);
  EXPECT_EQ(MakeDirectoryPath((dir.Path() + "\\plain").c_str()), 1);
  EXPECT_EQ(Tree(dir.Root()), before);
  // A plain file where a directory must go.
  EXPECT_EQ(MakeDirectoryPath((dir.Path() + "\\plain\\deeper\\end").c_str()),
            0);
  EXPECT_EQ(Tree(dir.Root()), before);
  // The levels made before the one that failed stay.
  dir.Write("have/sub/file", "f");
  EXPECT_EQ(
      MakeDirectoryPath((dir.Path() + "\\have\\new\\..\\sub\\file\\x").c_str()),
      0);
  EXPECT_TRUE(dir.Exists("have/new"));
  // An existing level in another case is the one used.
  EXPECT_EQ(MakeDirectoryPath((dir.Path() + "\\HAVE\\Sub\\more").c_str()), 1);
  EXPECT_EQ(Tree(dir.Root()), (std::vector<std::string>{
                                  "have", "have/new", "have/sub",
                                  "have/sub/file", "have/sub/more", "plain"}));
}

TEST_F(DirectoryPathTest, RelativePathsStartAtTheWorkingDirectory) {
  ASSERT_EQ(ChangeDirectory(dir.Path().c_str()), 1);
  EXPECT_EQ(MakeDirectoryPath("out\\disk"), 1);
  EXPECT_EQ(MakeDirectoryPath("y"), 1);
  EXPECT_EQ(Tree(dir.Root()),
            (std::vector<std::string>{"out", "out/disk", "y"}));
}

TEST_F(DirectoryPathTest, NoScratchMemoryMakesNothing) {
  SetMemoryFault(MemorySource::kHeap, 0);
  SetMemoryFault(MemorySource::kFixedBlock, 0);
  EXPECT_EQ(MakeDirectoryPath((dir.Path() + "\\a\\b").c_str()), 0);
  // An existing path needs no buffer.
  EXPECT_EQ(MakeDirectoryPath(dir.Path().c_str()), 1);
  EXPECT_TRUE(Tree(dir.Root()).empty());
  // The fixed block alone is enough.
  SetMemoryFault(MemorySource::kFixedBlock, -1);
  EXPECT_EQ(MakeDirectoryPath((dir.Path() + "\\a\\b").c_str()), 1);
  EXPECT_EQ(Tree(dir.Root()), (std::vector<std::string>{"a", "a/b"}));
}

TEST_F(DirectoryPathTest, ChangeDirectory) {
  dir.MakeDirectory("Inner");
  ASSERT_EQ(ChangeDirectory((dir.Path() + "\\INNER").c_str()), 1);
  EXPECT_TRUE(fs::equivalent(fs::current_path(), dir.Root() / "Inner"));
  EXPECT_EQ(ChangeDirectory((dir.Path() + "\\missing").c_str()), 0);
  EXPECT_TRUE(fs::equivalent(fs::current_path(), dir.Root() / "Inner"));
}

}  // namespace
