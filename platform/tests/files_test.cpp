#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/directories.h"
#include "platform/directory_search.h"
#include "platform/file_copy.h"
#include "platform/name_lookup.h"
#include "platform/path_room.h"
#include "platform/programs.h"
#include "tests/support/test_support.h"

#ifdef _WIN32
#include <windows.h>
#undef ReplaceFile
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Builds paths the way the builder does: with backslashes and in another case
// than the entries were made in.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeDirectory("temp");
    dir.MakeDirectory("Sub");
    dir.Write("Sub/File.txt", "data");
  }
  std::string In(const char* tail) const { return dir.Path() + tail; }
  TestDirectory dir;
};

TEST_F(FilesTest, EveryPathCallMatchesNamesWithoutRegardToCase) {
  EXPECT_EQ(PathExists(In("\\TEMP").c_str()), 1);
  EXPECT_EQ(PathExists(In("\\SUB\\file.TXT").c_str()), 1);
  EXPECT_EQ(PathExists(In("/sub\\FILE.txt").c_str()), 1);
  EXPECT_EQ(PathExists(In("\\SUB\\missing").c_str()), 0);
  EXPECT_EQ(PathExists(In("\\SUB\\file.TXT\\deeper").c_str()), 0);

  // "TEMP" names the existing "temp": it cannot be made again.
  EXPECT_EQ(MakeOneDirectory(In("\\TEMP").c_str()), 0);
  EXPECT_EQ(MakeOneDirectory(In("\\sub\\NEW").c_str()), 1);
  EXPECT_EQ(MakeOneDirectory(In("\\SUB\\new").c_str()), 0);
  EXPECT_EQ(Names(dir.Root()), (std::vector<std::string>{"Sub", "temp"}));
  EXPECT_EQ(Names(dir.Root() / "Sub"),
            (std::vector<std::string>{"File.txt", "NEW"}));
}

TEST_F(FilesTest, RemoveOneDirectoryOnlyRemovesEmptyDirectories) {
  EXPECT_EQ(RemoveOneDirectory(In("\\SUB").c_str()), 0);
  EXPECT_EQ(RemoveOneDirectory(In("\\sub\\file.txt").c_str()), 0);
  EXPECT_EQ(RemoveOneDirectory(In("\\missing").c_str()), 0);
  EXPECT_EQ(RemoveOneDirectory(In("\\Temp").c_str()), 1);
  EXPECT_EQ(Names(dir.Root()), (std::vector<std::string>{"Sub"}));
  EXPECT_EQ(dir.Read("Sub/File.txt"), "data");
}

TEST_F(FilesTest, DeleteOneFileRefusesReadOnlyFilesAndDirectories) {
  dir.Write("locked.txt", "keep");
  MakeReadOnly(dir.Path("locked.txt"));
  EXPECT_EQ(DeleteOneFile(In("\\LOCKED.TXT").c_str()), 0);
  EXPECT_EQ(dir.Read("locked.txt"), "keep");
  EXPECT_EQ(DeleteOneFile(In("\\temp").c_str()), 0);
  EXPECT_TRUE(dir.Exists("temp"));
  EXPECT_EQ(DeleteOneFile(In("\\missing.txt").c_str()), 0);
  EXPECT_EQ(DeleteOneFile(In("\\SUB\\FILE.TXT").c_str()), 1);
  EXPECT_FALSE(dir.Exists("Sub/File.txt"));
}

TEST_F(FilesTest, RenameFileNeverReplacesAnExistingTarget) {
  dir.Write("a.txt", "A");
  dir.Write("b.txt", "B");
  EXPECT_EQ(RenameFile(In("\\a.txt").c_str(), In("\\B.TXT").c_str()), 0);
  EXPECT_EQ(RenameFile(In("\\a.txt").c_str(), In("\\sub\\file.txt").c_str()),
            0);
  EXPECT_EQ(dir.Read("a.txt"), "A");
  EXPECT_EQ(dir.Read("b.txt"), "B");
  EXPECT_EQ(dir.Read("Sub/File.txt"), "data");
  EXPECT_EQ(RenameFile(In("\\missing").c_str(), In("\\other").c_str()), 0);

  EXPECT_EQ(RenameFile(In("\\A.TXT").c_str(), In("\\SUB\\moved.txt").c_str()),
            1);
  EXPECT_FALSE(dir.Exists("a.txt"));
  EXPECT_EQ(dir.Read("Sub/moved.txt"), "A");

  // A change of case only is a rename of the entry itself.
  EXPECT_EQ(RenameFile(In("\\b.txt").c_str(), In("\\B.TXT").c_str()), 1);
#ifdef _WIN32
  // Wine reports success but keeps the old spelling.
  std::vector<std::string> names = Names(dir.Root());
  std::replace(names.begin(), names.end(), std::string("b.txt"),
               std::string("B.TXT"));
  std::sort(names.begin(), names.end());
#else
  std::vector<std::string> names = Names(dir.Root());
#endif
  EXPECT_EQ(names, (std::vector<std::string>{"B.TXT", "Sub", "temp"}));
  EXPECT_EQ(dir.Read("B.TXT"), "B");
}

TEST_F(FilesTest, ReplaceFileMovesOverAnExistingTarget) {
  dir.Write("new.txt", "new");
  dir.Write("old.txt", "old");
  EXPECT_EQ(ReplaceFile(In("\\NEW.txt").c_str(), In("\\OLD.TXT").c_str()), 1);
  EXPECT_EQ(Names(dir.Root()),
            (std::vector<std::string>{"Sub", "old.txt", "temp"}));
  EXPECT_EQ(dir.Read("old.txt"), "new");
  EXPECT_EQ(ReplaceFile(In("\\new.txt").c_str(), In("\\old.txt").c_str()), 0);
  // A read-only target stays.
  dir.Write("other.txt", "other");
  MakeReadOnly(dir.Path("old.txt"));
  EXPECT_EQ(ReplaceFile(In("\\other.txt").c_str(), In("\\old.txt").c_str()), 0);
  EXPECT_EQ(dir.Read("old.txt"), "new");
  EXPECT_EQ(dir.Read("other.txt"), "other");
}

TEST_F(FilesTest, WorkingDirectoryChangesAndReportsWithinItsRoom) {
  ASSERT_EQ(ChangeWorkingDirectory(In("\\SUB").c_str()), 1);
  char buffer[kPathRoom];
  ASSERT_EQ(GetWorkingDirectory(buffer, sizeof buffer), 1);
  EXPECT_TRUE(fs::equivalent(buffer, dir.Root() / "Sub")) << buffer;
  uint32_t length = static_cast<uint32_t>(std::strlen(buffer));
  EXPECT_EQ(GetWorkingDirectory(buffer, length + 1), 1);
  EXPECT_EQ(GetWorkingDirectory(buffer, length), 0);

  EXPECT_EQ(ChangeWorkingDirectory(In("\\missing").c_str()), 0);
  EXPECT_TRUE(fs::equivalent(fs::current_path(), dir.Root() / "Sub"));
  EXPECT_EQ(PathExists("FILE.TXT"), 1);
}

TEST_F(FilesTest, ResolvePathSpellsPathsAsTheSystemDoes) {
  char buffer[kPathRoom];
  ASSERT_EQ(ResolvePath(In("/SUB\\file.TXT\\").c_str(), buffer, sizeof buffer),
            1);
#ifdef _WIN32
  std::string expected = dir.Path() + "\\SUB\\file.TXT\\";
#else
  // Existing components as stored; from a missing one on, as given.
  std::string expected = dir.Path() + "/Sub/File.txt/";
  char missing[kPathRoom];
  ASSERT_EQ(
      ResolvePath(In("\\TEMP\\NoSuch\\sub").c_str(), missing, sizeof missing),
      1);
  EXPECT_EQ(std::string(missing), dir.Path() + "/temp/NoSuch/sub");
#endif
  EXPECT_EQ(std::string(buffer), expected);
  uint32_t room = static_cast<uint32_t>(expected.size() + 1);
  EXPECT_EQ(ResolvePath(In("/SUB\\file.TXT\\").c_str(), buffer, room), 1);
  EXPECT_EQ(ResolvePath(In("/SUB\\file.TXT\\").c_str(), buffer, room - 1), 0);
}

// Lookups keep what they read of a folder: they must follow every change of
// it, by this program's own calls and by others. (Others wait a moment here:
// a change within the same tick of the file system's clock as this
// program's last one does not show in the folder's time stamps.)
TEST_F(FilesTest, CaseLookupsFollowEveryChangeOfTheFolder) {
  auto exists = [&](const char* tail) { return PathExists(In(tail).c_str()); };
  auto pause = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  };
  ASSERT_EQ(exists("\\SUB\\FILE.TXT"), 1);
  ASSERT_EQ(
      RenameFile(In("\\sub\\file.txt").c_str(), In("\\Sub\\Moved.Txt").c_str()),
      1);
  EXPECT_EQ(exists("\\SUB\\MOVED.TXT"), 1);
  EXPECT_EQ(exists("\\SUB\\FILE.TXT"), 0);
  ASSERT_EQ(MakeOneDirectory(In("\\Sub\\Inner").c_str()), 1);
  EXPECT_EQ(exists("\\SUB\\INNER"), 1);
  pause();
  dir.Write("Sub/Outside.dat", "x");
  EXPECT_EQ(exists("\\SUB\\OUTSIDE.DAT"), 1);
  pause();
  fs::remove(dir.Path() + "/Sub/Outside.dat");
  EXPECT_EQ(exists("\\SUB\\OUTSIDE.DAT"), 0);
  // A folder removed and made again under the same name starts afresh.
  ASSERT_EQ(RemoveOneDirectory(In("\\SUB\\INNER").c_str()), 1);
  ASSERT_EQ(MakeOneDirectory(In("\\Sub\\Inner").c_str()), 1);
  dir.Write("Sub/Inner/New.txt", "n");
  EXPECT_EQ(exists("\\sub\\inner\\NEW.TXT"), 1);
  // Many names added in a row, as a build fills a folder: each one found.
  for (int i = 0; i < 200; ++i) {
    std::string name = "\\Sub\\N" + std::to_string(i) + ".bin";
    dir.Write("temp/x", "x");
    ASSERT_EQ(RenameFile(In("\\TEMP\\X").c_str(), In(name.c_str()).c_str()), 1);
    std::string upper = "\\SUB\\n" + std::to_string(i) + ".BIN";
    ASSERT_EQ(exists(upper.c_str()), 1) << upper;
  }
}

#ifndef _WIN32
// A folder may hold one name in several spellings (only on a POSIX host):
// a lookup takes the first in search order, and removing one through this
// layer leaves the others to be found, whichever goes first.
TEST_F(FilesTest, CaseLookupsFollowRemovalsOfOneOfSeveralSpellings) {
  for (const char* removed : {"Pair.txt", "PAIR.TXT", "pair.txt"}) {
    SCOPED_TRACE(removed);
    // Written by others: a moment after this program's last change.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    dir.Write("Sub/PAIR.TXT", "upper");
    dir.Write("Sub/Pair.txt", "mixed");
    dir.Write("Sub/pair.txt", "lower");
    char spelled[kPathRoom];
    ASSERT_EQ(
        ResolvePath(In("\\sub\\PaIr.TxT").c_str(), spelled, sizeof spelled), 1);
    EXPECT_EQ(std::string(spelled), dir.Path() + "/Sub/PAIR.TXT");
    ASSERT_EQ(DeleteOneFile((dir.Path() + "/Sub/" + removed).c_str()), 1);
    ASSERT_EQ(
        ResolvePath(In("\\sub\\PaIr.TxT").c_str(), spelled, sizeof spelled), 1);
    std::string left =
        std::string(removed) == "PAIR.TXT" ? "Pair.txt" : "PAIR.TXT";
    EXPECT_EQ(std::string(spelled), dir.Path() + "/Sub/" + left);
    for (const char* name : {"PAIR.TXT", "Pair.txt", "pair.txt"}) {
      if (std::string(name) == removed) continue;
      ASSERT_EQ(DeleteOneFile((dir.Path() + "/Sub/" + name).c_str()), 1);
    }
    EXPECT_EQ(PathExists(In("\\SUB\\PAIR.TXT").c_str()), 0);
    // Moved in again under another spelling: found under that one.
    dir.Write("temp/x", "x");
    ASSERT_EQ(
        RenameFile(In("\\TEMP\\X").c_str(), In("\\Sub\\pAIR.txt").c_str()), 1);
    ASSERT_EQ(
        ResolvePath(In("\\sub\\PAIR.TXT").c_str(), spelled, sizeof spelled), 1);
    EXPECT_EQ(std::string(spelled), dir.Path() + "/Sub/pAIR.txt");
    ASSERT_EQ(DeleteOneFile(spelled), 1);
  }
}
#endif

TEST_F(FilesTest, CopyFileToDirectoryCopiesByteForByte) {
  std::string bytes;
  for (int round = 0; round < 300; ++round) {
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  }
  // A name that could read as an option, with a blank in it.
  dir.Write("-odd name.bin", bytes);
  dir.MakeDirectory("Dest");
  dir.Write("Dest/-ODD NAME.BIN", "older and longer than nothing");
  EXPECT_EQ(
      CopyFileToDirectory(In("\\-odd name.bin").c_str(), In("\\DEST").c_str()),
      1);
  // The existing file of that name, in whatever case, is the one replaced.
  ASSERT_EQ(Names(dir.Root() / "Dest"),
            (std::vector<std::string>{"-ODD NAME.BIN"}));
  EXPECT_TRUE(dir.Read("Dest/-ODD NAME.BIN") == bytes);

  // Over a read-only file, onto itself, from nowhere, into nowhere: refused,
  // nothing lost.
  dir.Write("Dest/locked.bin", "locked");
  MakeReadOnly(dir.Path("Dest/locked.bin"));
  dir.Write("LOCKED.BIN", "new");
  EXPECT_EQ(
      CopyFileToDirectory(In("\\LOCKED.BIN").c_str(), In("\\Dest").c_str()), 0);
  EXPECT_EQ(dir.Read("Dest/locked.bin"), "locked");
  EXPECT_EQ(CopyFileToDirectory(In("\\-odd name.bin").c_str(), In("").c_str()),
            0);
  EXPECT_TRUE(dir.Read("-odd name.bin") == bytes);
  EXPECT_EQ(CopyFileToDirectory(In("\\missing").c_str(), In("\\Dest").c_str()),
            0);
  EXPECT_EQ(
      CopyFileToDirectory(In("\\-odd name.bin").c_str(), In("\\gone").c_str()),
      0);
  EXPECT_FALSE(dir.Exists("gone"));
}

#ifdef _WIN32
// Wine claims to make links but does not, and it can neither remove a link
// to a directory nor leave it to std::filesystem::remove_all (which then
// never ends). It starts host programs, though: there the host's ln and rm
// make and remove the links, and the test waits for Wine to see them.
bool RunOnHost(const char* tool, const char* option, const char* target,
               const std::string& at, bool shouldExist) {
  typedef char*(__cdecl * ToHostPath)(const WCHAR*);
  ToHostPath toHost = reinterpret_cast<ToHostPath>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
  if (!toHost || GetFileAttributesA(tool) == INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  std::wstring wide(at.begin(), at.end());
  char* hostPath = toHost(wide.c_str());
  if (!hostPath) return false;
  std::vector<const char*> argv = {tool, option};
  if (target) argv.push_back(target);
  argv.push_back(hostPath);
  argv.push_back(nullptr);
  uint32_t status;
  RunProgram(argv.data(), nullptr, nullptr, nullptr, &status);
  // Wine does not wait for host programs.
  auto present = [&] {
    return GetFileAttributesA(at.c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  for (int i = 0; i < 250 && present() != shouldExist; ++i) Sleep(20);
  return present() == shouldExist;
}
#endif

// Makes a symbolic link; false when this system cannot make one.
bool MakeLink(const TestDirectory& dir, const std::string& target,
              const std::string& link, bool toDirectory) {
#ifdef _WIN32
  std::string at = dir.Path(link);
  CreateSymbolicLinkA(at.c_str(), target.c_str(),
                      (toDirectory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2);
  return dir.Exists(link) ||
         RunOnHost("Z:\\bin\\ln", "-s", target.c_str(), at, true);
#else
  (void)toDirectory;
  return symlink(target.c_str(), dir.Path(link).c_str()) == 0;
#endif
}

// Removes a link that the test left, before the directory goes.
struct LinkRemover {
  const TestDirectory& dir;
  std::string link;
  ~LinkRemover() {
    if (!dir.Exists(link)) return;
    DeleteLink(dir.Path(link).c_str());
#ifdef _WIN32
    if (dir.Exists(link)) {
      RunOnHost("Z:\\bin\\rm", "-f", nullptr, dir.Path(link), false);
    }
#endif
  }
};

FoundEntry FindOne(const std::string& path) {
  FoundEntry found = {};
  SearchHandle search = FindFirstEntry(path.c_str(), &found);
  EXPECT_NE(search, kNoSearch) << path;
  CloseSearch(search);
  return found;
}

TEST_F(FilesTest, LinksAreReportedAndRemovedAsLinks) {
  dir.MakeDirectory("target");
  dir.Write("target/keep.txt", "keep");
  LinkRemover remover{dir, "dirlink"};
  if (!MakeLink(dir, "target", "dirlink", true)) {
    GTEST_SKIP() << "this system cannot make symbolic links";
  }
  FoundEntry found = FindOne(In("\\DIRLINK"));
  EXPECT_EQ(found.attributes & (kFoundLink | kFoundDirectory),
            kFoundLink | kFoundDirectory);
  EXPECT_EQ(DeleteLink(In("\\temp").c_str()), 0);
  EXPECT_EQ(DeleteLink(In("\\Sub\\File.txt").c_str()), 0);
  int removed = DeleteLink(In("\\DirLink").c_str());
  EXPECT_EQ(dir.Exists("dirlink"), removed == 0);
  // Whatever the system could do, what the link points to stays.
  EXPECT_EQ(dir.Read("target/keep.txt"), "keep");
  EXPECT_TRUE(dir.Exists("temp"));
  EXPECT_EQ(dir.Read("Sub/File.txt"), "data");
#ifndef _WIN32
  EXPECT_EQ(removed, 1);
  // Links to files, and links that point nowhere, are links too.
  ASSERT_TRUE(MakeLink(dir, "target/keep.txt", "filelink", false));
  ASSERT_TRUE(MakeLink(dir, "nowhere", "dangling", false));
  EXPECT_EQ(
      FindOne(In("\\FILELINK")).attributes & (kFoundLink | kFoundDirectory),
      kFoundLink);
  EXPECT_EQ(
      FindOne(In("\\Dangling")).attributes & (kFoundLink | kFoundDirectory),
      kFoundLink);
  EXPECT_EQ(PathExists(In("\\dangling").c_str()), 1);
  ASSERT_TRUE(MakeLink(dir, "target", "dirlink2", true));
  EXPECT_EQ(RemoveOneDirectory(In("\\dirlink2").c_str()), 0);
  EXPECT_EQ(DeleteLink(In("\\fileLINK").c_str()), 1);
  EXPECT_EQ(DeleteLink(In("\\DANGLING").c_str()), 1);
  EXPECT_EQ(DeleteLink(In("\\dirlink2").c_str()), 1);
  EXPECT_EQ(Names(dir.Root()),
            (std::vector<std::string>{"Sub", "target", "temp"}));
  EXPECT_EQ(dir.Read("target/keep.txt"), "keep");
#endif
}

}  // namespace
