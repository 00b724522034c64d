// System files on Windows: the version resources of two builds of a DLL of
// our own decide which one stays in the system folder, and every install
// that puts a file there counts it under SharedDLLs, rolled back with the
// install.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "installer/install_run.h"
#include "installer/setup_manifest_reader.h"
#include "installer/tests/install_test_support.h"
#include "platform/system_files.h"

namespace {

// The test DLLs are built beside this program.
std::string FixtureBytes(const char* name) {
  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path(self, n);
  // Keeps the folder with its last backslash and adds the name, so the current directory does not
  // matter: "C:\t\tests.exe" gives "C:\t\vdll1.dll".
  path = path.substr(0, path.find_last_of('\\') + 1) + name;
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << path;
  return bytes.str();
}

const char kSharedKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The count as other programs see it in the registry; -1 when there is none.
long RegistryCount(const std::string& path) {
  // Reads the registry directly instead of through platform/system_files.h, so the check does not
  // lean on the code under test.
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedKey, 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return -1;
  }
  DWORD value = 0, size = sizeof value, type = 0;
  LONG read = RegQueryValueExA(key, path.c_str(), nullptr, &type,
                               reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // A value of another type counts as none, the same as a missing one.
  return read == ERROR_SUCCESS && type == REG_DWORD ? long(value) : -1;
}

class SystemFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    one_ = FixtureBytes("vdll1.dll");
    two_ = FixtureBytes("vdll2.dll");
  }
  // The count lives in the machine's registry, not in the scratch folder, so it would outlast the
  // test. Writing 0 takes the entry away.
  void TearDown() override { WriteSharedCount(Shared().c_str(), 0); }

  std::string System() { return scratch_.Path("system"); }
  // This full path is also the name of the value under SharedDLLs, so the tests must use the same
  // spelling for the file and for its count.
  std::string Shared() { return System() + "\\VDLL.DLL"; }

  // Installs a set with VDLL.DLL (bytes) in its system tree.
  InstallOutcome Install(const std::string& bytes, RecordingObserver& observer,
                         bool damagedAfter = false) {
    std::vector<SetFile> set = {{1, "system", "VDLL.DLL", bytes},
                                {1, "root", "APP.EXE", "application"}};
    std::string base = scratch_.Path("set");
    // A test may install twice; the first set must be gone before the next is written to the same
    // folder.
    RemoveDirectoryTree(base);
    WriteDiskSet(base, set);
    // Changed after the set was written, so APP.EXE no longer matches it: 6 bytes instead of the
    // 11 of "application". The install then fails although its VDLL.DLL is good.
    if (damagedAfter) WriteFile(base + "\\DISK1\\root\\APP.EXE", "spoilt");
    char message[kManifestMessageRoom];
    RecordArray manifest(sizeof(ManifestEntry));
    std::string inf = base + "\\DISK1\\setup.inf";
    EXPECT_EQ(ReadSetupManifest(inf.c_str(), manifest, message, sizeof message),
              1);
    InstallPlaces places = {};
    strcpy(places.target, scratch_.Path("target").c_str());
    strcpy(places.systemFolder, System().c_str());
    places.ntFamily = 1;
    return RunInstall(manifest, (base + "\\DISK1").c_str(), places, observer);
  }
  static void RemoveDirectoryTree(const std::string& path) {
    // With an error_code remove_all does not throw, and a folder that is not there yet is no
    // error.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }

  TestDirectory scratch_;
  std::string one_, two_;
};

TEST_F(SystemFilesTest, ReadsTheVersionResource) {
  WriteFile(scratch_.Path("a.dll"), two_);
  WriteFile(scratch_.Path("plain.txt"), "no resources");
  uint64_t version = 0;
  ASSERT_EQ(ReadFileVersion(scratch_.Path("a.dll").c_str(), &version), 1);
  EXPECT_EQ(version, 0x0002000000000000ull);
  // A file without a version resource and a missing file both give 0 rather than a version.
  EXPECT_EQ(ReadFileVersion(scratch_.Path("plain.txt").c_str(), &version), 0);
  EXPECT_EQ(ReadFileVersion(scratch_.Path("missing.dll").c_str(), &version), 0);
}

TEST_F(SystemFilesTest, AnOlderDllNeverReplacesANewerOne) {
  WriteFile(Shared(), two_);
  RecordingObserver older;
  // Keeping the newer file is no failure: the result is still kInstalled, and the log says why the
  // file was kept.
  ASSERT_EQ(Install(one_, older), kInstalled) << older.Log();
  EXPECT_EQ(ReadTree(System()), (Tree{{"VDLL.DLL", two_}}));
  EXPECT_NE(older.Log().find("kept " + Shared() + ": the file there is newer"),
            std::string::npos) << older.Log();
  // It is counted all the same: this product uses it.
  EXPECT_EQ(RegistryCount(Shared()), 1);

  // Puts the older build in place for the opposite case. The count of 1 from the first install is
  // still there, so the second one brings it to 2.
  WriteFile(Shared(), one_);
  RecordingObserver newer;
  ASSERT_EQ(Install(two_, newer), kInstalled) << newer.Log();
  EXPECT_EQ(ReadTree(System()), (Tree{{"VDLL.DLL", two_}}));
  EXPECT_EQ(RegistryCount(Shared()), 2);
}

TEST_F(SystemFilesTest, AFailedInstallPutsTheCountBack) {
  // Starts from a count as if four other products used the file. After the failed install it must
  // be 4 again, neither 5 nor gone.
  WriteSharedCount(Shared().c_str(), 4);
  RecordingObserver observer;
  ASSERT_EQ(Install(two_, observer, true), kInstallFailed) << observer.Log();
  EXPECT_EQ(RegistryCount(Shared()), 4);
  // There was no DLL before the install, so none may be left, even though the count says others
  // use it.
  EXPECT_EQ(ReadTree(System()), Tree{});
  WriteSharedCount(Shared().c_str(), 0);
  RecordingObserver fresh;
  ASSERT_EQ(Install(two_, fresh, true), kInstallFailed) << fresh.Log();
  // Without an earlier count the rollback must remove the value itself; one left at 0 would read
  // as 0 here, not -1.
  EXPECT_EQ(RegistryCount(Shared()), -1);
}

}  // namespace
