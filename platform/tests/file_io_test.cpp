/*
 * Tests the file calls on real files: path facts, identity, reading, temporary files, moving into
 * place and error texts. The fixture makes Sub/Data.bin for each test and offers two helpers:
 * Replace runs the whole write path (create beside, write, close, move), and WholeFile the read
 * into a block. Several tests then compare the folder's listing, where a leftover temporary file
 * would show up as an extra name.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/directories.h"
#include "platform/path_room.h"
#include "tests/support/test_support.h"

namespace {

// Paths formed as the builder forms them: backslashes, and on POSIX another
// case than the entries were made in.
class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeDirectory("Sub");
    // The explicit 5 keeps the zero byte, which would otherwise end the string after two
    // characters.
    dir.Write("Sub/Data.bin", std::string("ab\0cd", 5));
  }
  std::string In(const char* tail) const { return dir.Path() + tail; }

  std::string WholeFile(const std::string& path) {
    BlockHandle block = nullptr;
    uint32_t size = 0;
    if (!ReadWholeFile(path.c_str(), &block, &size)) {
      ADD_FAILURE() << "cannot read " << path;
      return "";
    }
    // A block may be larger than its data, so the size read, not the block's size, bounds the
    // text.
    EXPECT_GE(BlockSize(block), size);
    std::string text(static_cast<const char*>(LockBlock(block)), size);
    UnlockBlock(block);
    FreeBlock(block);
    return text;
  }

  // Writes text to a new file beside target and moves it into place.
  int Replace(const std::string& target, const std::string& text) {
    // The temporary name adds 14 characters to the target's: a dot in front and, for example,
    // .12345678.tmp behind.
    char temporary[kPathRoom + 32];
    FileHandle file =
        CreateFileBeside(target.c_str(), temporary, sizeof temporary);
    if (file == kNoFile) return 0;
    EXPECT_EQ(WriteToFile(file, text.data(), text.size()), 1);
    EXPECT_EQ(CloseFile(file), 1);
    int moved = MoveFileIntoPlace(temporary, target.c_str());
    if (!moved) DeleteOneFile(temporary);
    return moved;
  }

  TestDirectory dir;
};

TEST_F(FileIoTest, PathFactsTellFilesFromDirectoriesAndMissingNames) {
  struct Case {
    const char* tail;
    PathKind kind;
    uint64_t size;
  } cases[] = {
      {"\\SUB\\data.BIN", PathKind::kFile, 5},
      {"\\sub", PathKind::kDirectory, 0},
      {"\\Sub\\missing", PathKind::kMissing, 0},
      {"\\missing\\deeper", PathKind::kMissing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    // Starts from values no case expects, so a call that returns 1 without filling both fields is
    // caught.
    PathFacts facts = {PathKind::kOther, 99};
    ASSERT_EQ(ReadPathFacts(In(c.tail).c_str(), &facts), 1);
    EXPECT_EQ(facts.kind, c.kind);
    EXPECT_EQ(facts.size, c.size);
  }
}

TEST_F(FileIoTest, SameFileUnderAnotherSpellingButNotAnotherFile) {
  // The same bytes as Data.bin: a comparison by content would wrongly give 1 below.
  dir.Write("Sub/Other.bin", std::string("ab\0cd", 5));
  EXPECT_EQ(
      IsSameFile(In("\\Sub\\Data.bin").c_str(), In("\\SUB\\DATA.BIN").c_str()),
      1);
  EXPECT_EQ(
      IsSameFile(In("\\Sub\\Data.bin").c_str(), In("\\Sub\\Other.bin").c_str()),
      0);
  EXPECT_EQ(
      IsSameFile(In("\\Sub\\Data.bin").c_str(), In("\\Sub\\missing").c_str()),
      0);
}

TEST_F(FileIoTest, StreamsAndWholeReadsGiveEveryByte) {
  std::string text;
  // The pattern repeats every 251 bytes, so each chunk of 4096 starts 80 places further along it
  // than the last, and chunks read in the wrong order change the text.
  for (int i = 0; i < 70000; ++i) text += static_cast<char>(i * 7 % 251);
  ASSERT_EQ(Replace(In("\\sub\\big.bin"), text), 1);
  EXPECT_EQ(WholeFile(In("\\Sub\\BIG.BIN")), text);

  FileHandle file = OpenFileForReading(In("\\SUB\\big.bin").c_str());
  ASSERT_NE(file, kNoFile);
  std::string streamed;
  char chunk[4096];
  uint32_t got = 0;
  while (ReadFromFile(file, chunk, sizeof chunk, &got) && got > 0) {
    streamed.append(chunk, got);
  }
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(CloseFile(file), 1);
  EXPECT_EQ(streamed, text);

  ASSERT_EQ(Replace(In("\\Sub\\empty"), ""), 1);
  EXPECT_EQ(WholeFile(In("\\Sub\\empty")), "");
  // Nothing but the files themselves: no temporary file is left.
  EXPECT_EQ(Names(dir.Root() / "Sub"),
            (std::vector<std::string>{"Data.bin", "big.bin", "empty"}));
}

TEST_F(FileIoTest, TemporaryFilesAreNewAndBesideTheTarget) {
  std::string target = In("\\Sub\\out.txt");
  char first[kPathRoom + 32], second[kPathRoom + 32];
  // Both files exist before either is closed, so the second call must find a name the first has
  // not taken.
  FileHandle a = CreateFileBeside(target.c_str(), first, sizeof first);
  FileHandle b = CreateFileBeside(target.c_str(), second, sizeof second);
  ASSERT_NE(a, kNoFile);
  ASSERT_NE(b, kNoFile);
  CloseFile(a);
  CloseFile(b);
  EXPECT_NE(std::string(first), std::string(second));
  std::vector<std::string> names = Names(dir.Root() / "Sub");
  ASSERT_EQ(names.size(), 3u);
  // The dot sorts before the letters, so the two temporary names come first and Data.bin last.
  for (const std::string& name : {names[0], names[1]}) {
    EXPECT_EQ(name.rfind(".out.txt.", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string(".out.txt.12345678.tmp").size());
  }
  EXPECT_FALSE(dir.Exists("Sub/out.txt"));

  // No directory to put it in, or no room for the name: nothing is made.
  char name[kPathRoom];
  EXPECT_EQ(CreateFileBeside(In("\\missing\\out").c_str(), name, sizeof name),
            kNoFile);
  EXPECT_NE(LastFileError(), 0);
  // Eight more than the target's length is less than the 14 added characters and the terminator
  // need.
  EXPECT_EQ(CreateFileBeside(target.c_str(), name, target.size() + 8), kNoFile);
  EXPECT_EQ(Names(dir.Root() / "Sub").size(), 3u);
}

TEST_F(FileIoTest, MovingIntoPlaceReplacesAFileAndKeepsItsSpelling) {
  dir.Write("Sub/SETUP.INF", "old");
  // The target is named in another case: it must stay one file, with the new content under the old
  // name.
  ASSERT_EQ(Replace(In("\\Sub\\setup.inf"), "new"), 1);
  EXPECT_EQ(dir.Read("Sub/SETUP.INF"), "new");
  EXPECT_EQ(Names(dir.Root() / "Sub"),
            (std::vector<std::string>{"Data.bin", "SETUP.INF"}));
}

TEST_F(FileIoTest, MovingIntoPlaceNeverReplacesReadOnlyFilesOrDirectories) {
  dir.Write("Sub/locked.txt", "keep");
  MakeReadOnly(dir.Path("Sub/locked.txt"));
  dir.MakeDirectory("Sub/folder");
  for (const char* tail : {"\\Sub\\LOCKED.TXT", "\\Sub\\folder"}) {
    SCOPED_TRACE(tail);
    EXPECT_EQ(Replace(In(tail), "new"), 0);
    // Replace has deleted its temporary file by now, so the error of the failed move must outlast
    // that call.
    EXPECT_NE(LastFileError(), 0);
  }
  EXPECT_EQ(dir.Read("Sub/locked.txt"), "keep");
  // A move into the folder, rather than onto it, would leave the temporary file inside.
  EXPECT_EQ(Names(dir.Root() / "Sub/folder"), std::vector<std::string>{});
  EXPECT_EQ(Names(dir.Root() / "Sub"),
            (std::vector<std::string>{"Data.bin", "folder", "locked.txt"}));
}

TEST_F(FileIoTest, FailuresHaveAOneLineText) {
  BlockHandle block = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(ReadWholeFile(In("\\missing").c_str(), &block, &size), 0);
  // Saved at once, since the next file call may set another code.
  int code = LastFileError();
  EXPECT_NE(code, 0);
  EXPECT_EQ(OpenFileForReading(In("\\missing").c_str()), kNoFile);
  char text[256];
  DescribeFileError(code, text, sizeof text);
  std::string line(text);
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  // Cut to the room given, never past it.
  char tiny[5];
  DescribeFileError(code, tiny, sizeof tiny);
  // Five characters of room leave four before the terminator.
  EXPECT_LE(std::string(tiny).size(), 4u);
}

}  // namespace
