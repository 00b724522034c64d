// A file that another program holds open cannot be replaced now: the install
// leaves the new file beside it, has Windows replace it at the next start
// and ends with "restart needed"; rolled back, the waiting file goes again.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "installer/install_run.h"
#include "installer/setup_manifest_reader.h"
#include "installer/tests/install_test_support.h"
#include "platform/exclusive_file.h"

namespace fs = std::filesystem;

namespace {

const char kSessionManager[] =
    "System\\CurrentControlSet\\Control\\Session Manager";
const char kPending[] = "PendingFileRenameOperations";

// GetVersion sets its top bit on the 9x family and leaves it clear on NT, so one bit picks the
// branch here, in PendingRenames and in the first test.
bool On9xFamily() { return (GetVersion() & 0x80000000u) != 0; }

std::string WininitPath() {
  char folder[MAX_PATH];
  GetWindowsDirectoryA(folder, sizeof folder);
  return std::string(folder) + "\\WININIT.INI";
}

// The pending renames Windows keeps, as one text with '|' between names:
// the registry's list on NT, WININIT.INI (short names) on the 9x family.
std::string PendingRenames() {
  if (On9xFamily()) return ReadFileBytes(WininitPath());
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return "";
  }
  // A list longer than this buffer makes the query fail with ERROR_MORE_DATA, and the result is
  // then empty, just as when there is no list.
  char data[8192];
  DWORD size = sizeof data;
  DWORD type = 0;
  std::string text;
  if (RegQueryValueExA(key, kPending, nullptr, &type,
                       reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS) {
    // Names in the value end in a zero byte and the list in one more, so the two names "a" and "b"
    // come out as "a|b||". The '|' after a name lets a test match the end of a path.
    for (DWORD i = 0; i < size; ++i) text += data[i] ? data[i] : '|';
  }
  RegCloseKey(key);
  return text;
}

// Clears state that outlives the process and belongs to the whole machine: the complete list goes,
// including renames that other programs have registered. SetUp and TearDown both call it, so a
// test starts from an empty list and leaves none of its own renames for the next start of Windows.
void ForgetPendingRenames() {
  if (On9xFamily()) {
    DeleteFileA(WininitPath().c_str());
    return;
  }
  HKEY key;
  // Needs the right to write under HKEY_LOCAL_MACHINE. Without it the open fails and the old list
  // stays, with no error from here.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE,
                    &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, kPending);
    RegCloseKey(key);
  }
}

class FileInUseTest : public ::testing::Test {
 protected:
  // Builds a two-disk set and a target that already has an older APP.EXE, then reads the manifest
  // that Install passes on. DATA.DAT sits on disk 2 so that a test can spoil it and leave disk 1
  // whole.
  void SetUp() override {
    // Run as the Windows 98 variant, the 9x branch must be the one taken.
    if (getenv("DISKLOOM_EXPECT_WINDOWS_9X")) {
      ASSERT_TRUE(On9xFamily());
    }
    ForgetPendingRenames();
    WriteDiskSet(scratch_.Path("set"),
                 {{1, "root", "APP.EXE", "the new application"},
                  {2, "root", "DATA.DAT", "data"}});
    WriteTree(Target(), {{"APP.EXE", "the old application"}});
    std::string inf = scratch_.Path("set/DISK1/setup.inf");
    char message[kManifestMessageRoom];
    ASSERT_EQ(
        ReadSetupManifest(inf.c_str(), manifest_, message, sizeof message), 1);
    // Share mode 0 refuses other opens of the file, for reading, writing or deleting, as long as
    // this handle lives. It must come after WriteTree, which has to write the same file.
    held_ = CreateFileA((Target() + "\\APP.EXE").c_str(), GENERIC_READ, 0,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held_, INVALID_HANDLE_VALUE);
  }
  // Runs even when an assertion in SetUp has failed, so held_ may never have been opened. Tests
  // that close it themselves set it back to INVALID_HANDLE_VALUE, which keeps it from being closed
  // twice.
  void TearDown() override {
    if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
    ForgetPendingRenames();
  }
  std::string Target() { return scratch_.Path("target"); }
  InstallOutcome Install(RecordingObserver& observer) {
    InstallPlaces places = {};
    strcpy(places.target, Target().c_str());
    strcpy(places.systemFolder, scratch_.Path("system").c_str());
    places.ntFamily = 1;
    std::string disk1 = scratch_.Path("set\\DISK1");
    return RunInstall(manifest_, disk1.c_str(), places, observer);
  }

  TestDirectory scratch_;
  RecordArray manifest_{sizeof(ManifestEntry)};
  HANDLE held_ = INVALID_HANDLE_VALUE;
};

TEST_F(FileInUseTest, IsReplacedAtTheNextStart) {
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalledRestartNeeded) << observer.Log();
  // Let go of the file before ReadTree, which could not open APP.EXE to read its bytes while the
  // handle is held.
  CloseHandle(held_);
  held_ = INVALID_HANDLE_VALUE;
  Tree tree = ReadTree(Target());
  // Three files: the old APP.EXE still in place, DATA.DAT installed as usual, and the new
  // application waiting under a name of its own.
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree["APP.EXE"], "the old application");
  EXPECT_EQ(tree["DATA.DAT"], "data");
  std::string waiting;
  for (const auto& [name, bytes] : tree) {
    // rfind with position 0 tests for a prefix. The waiting file is named ".APP.EXE." and a suffix
    // the test does not fix, so the name is looked up here and used below.
    if (name.rfind(".APP.EXE.", 0) == 0) waiting = name;
  }
  ASSERT_FALSE(waiting.empty());
  EXPECT_EQ(tree[waiting], "the new application");
  std::string pending = PendingRenames();
  if (On9xFamily()) {
    // "[rename]", then TARGET=SOURCE in short names.
    char shortTarget[MAX_PATH], shortWaiting[MAX_PATH];
    // Short names can be had only for files that exist, and here both the old file and the waiting
    // one do.
    GetShortPathNameA((Target() + "\\APP.EXE").c_str(), shortTarget,
                      sizeof shortTarget);
    GetShortPathNameA((Target() + "\\" + waiting).c_str(), shortWaiting,
                      sizeof shortWaiting);
    EXPECT_EQ(pending, std::string("[rename]\r\n") + shortTarget + "=" +
                           shortWaiting + "\r\n");
  } else {
    EXPECT_NE(pending.find(waiting), std::string::npos) << pending;
    // The '|' makes this match a name that ends in APP.EXE, the target of the rename. The waiting
    // name has a dot after "APP.EXE" at its start, so that part of it does not match.
    EXPECT_NE(pending.find("APP.EXE|"), std::string::npos) << pending;
  }
}

TEST_F(FileInUseTest, WaitsForNothingWhenRolledBack) {
  // Puts a folder where disk 2 should have its file. DATA.DAT cannot be read as a file then, and
  // the install fails although APP.EXE on disk 1 is good.
  fs::remove(scratch_.Path("set/DISK2/root/DATA.DAT"));
  fs::create_directories(scratch_.Path("set/DISK2/root/DATA.DAT"));
  RecordingObserver observer;
  EXPECT_EQ(Install(observer), kInstallFailed) << observer.Log();
  CloseHandle(held_);
  held_ = INVALID_HANDLE_VALUE;
  // Comparing the whole tree shows that no waiting file and no DATA.DAT stayed behind, besides the
  // old bytes being intact.
  EXPECT_EQ(ReadTree(Target()), (Tree{{"APP.EXE", "the old application"}}));
  EXPECT_EQ(PendingRenames(), "");
}

// The journal of a running install is held for that program alone: a
// second engine refuses to start rather than undo the first one's work.
TEST_F(FileInUseTest, AnotherRunningInstallIsLeftAlone) {
  // Frees APP.EXE first, so that the journal alone stands in the way of this install.
  CloseHandle(held_);
  held_ = INVALID_HANDLE_VALUE;
  std::string journal = scratch_.Path("install.jnl");
  // Plays the part of the other engine. The handle has to stay open until RunInstall has returned,
  // and the same path is passed as its last argument.
  FileHandle running = CreateExclusiveFile(journal.c_str());
  ASSERT_NE(running, kNoFile);
  RecordingObserver observer;
  InstallPlaces places = {};
  strcpy(places.target, Target().c_str());
  strcpy(places.systemFolder, scratch_.Path("system").c_str());
  places.ntFamily = 1;
  std::string disk1 = scratch_.Path("set\\DISK1");
  EXPECT_EQ(
      RunInstall(manifest_, disk1.c_str(), places, observer, journal.c_str()),
      kInstallFailed);
  // Other troubles end in kInstallFailed too, so the log must name this one.
  EXPECT_NE(observer.Log().find("another install is running"),
            std::string::npos)
      << observer.Log();
  CloseFile(running);
  EXPECT_EQ(ReadTree(Target()), (Tree{{"APP.EXE", "the old application"}}));
}

}  // namespace
