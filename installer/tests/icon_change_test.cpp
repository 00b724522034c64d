// [Icons] through a whole install: bad fields refused before anything
// changes, and, where the shell saves shortcut files (under Wine), every
// icon made in the group, an earlier shortcut of the same name put back
// byte for byte after a fault or a kill at every step, and the new ones
// removed at uninstall.
#include "installer/icon_change.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/install_io.h"
#include "installer/install_journal.h"
#include "installer/install_run.h"
#include "installer/setup_manifest_reader.h"
#include "installer/tests/install_test_support.h"
#include "installer/uninstall_log.h"
#include "installer/uninstall_run.h"
#include "platform/shortcuts.h"
#include "platform/uninstall_entry.h"

namespace fs = std::filesystem;

namespace {

class Report : public UninstallObserver {
 public:
  void LogLine(const char* text) override { log += std::string(text) + "\n"; }
  int AskRemoveShared(const char*) override { return kCannotAsk; }
  std::string log;
};

const char kLines[] =
    "[Icons]\r\n"
    "Velkor, {app}\\APP.EXE, /start, {app}\\DATA, {app}\\APP.EXE, 1\r\n"
    "Read Me, {app}\\READ ME.TXT\r\n";

class IconChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInstallFault(-1);
    WriteDiskSet(scratch_.Path("set"), {{1, "root", "APP.EXE", "new app"},
                                        {1, "root", "READ ME.TXT", "read"}});
    std::string inf = scratch_.Path("set/DISK1/setup.inf");
    char message[kManifestMessageRoom];
    ASSERT_EQ(
        ReadSetupManifest(inf.c_str(), manifest_, message, sizeof message), 1);
    ReadLines(kLines);
    WriteFile(scratch_.Path("engine.exe"), "MZ the engine");
    strcpy(uninstall_.program, scratch_.Path("engine.exe").c_str());
    // A title and group of their own per test: the Start menu is the
    // prefix's, shared by the tests that run beside this one.
    std::string own = fs::path(scratch_.Path()).filename().string();
    strcpy(uninstall_.title, ("Velkor " + scratch_.Path()).c_str());
    strcpy(uninstall_.group, ("DL Icons " + own).c_str());
    strcpy(uninstall_.startProgram, "APP.EXE");
    uninstall_.noIcons = 0;
    UninstallKeyOf(uninstall_.title, key_, sizeof key_);
    fs::create_directories(scratch_.Path("system"));
    fs::remove_all(Target());
    char programs[kPathRoom];
    if (StartMenuProgramsFolder(programs, sizeof programs)) {
      programs_ = programs;
      group_ = programs_ + "\\" + uninstall_.group;
      fs::remove_all(group_);
      // Someone's own shortcut of the first icon's name, before the install.
      WriteFile(group_ + "\\Velkor.lnk", std::string("their own\0link", 14));
    }
  }
  void TearDown() override {
    SetInstallFault(-1);
    RemoveUninstallEntry(key_);
    if (!group_.empty()) fs::remove_all(group_);
  }
  void ReadLines(const std::string& lines) {
    sections_.icons.Clear();
    char message[kSectionMessageRoom];
    ASSERT_TRUE(ReadSetupSectionsText(lines.data(),
                                      static_cast<uint32_t>(lines.size()),
                                      &sections_, message, sizeof message))
        << message;
  }
  std::string Target() { return scratch_.Path("velkor"); }
  // Every file under the target and the group, with its bytes.
  std::string Snapshot() {
    std::string text;
    for (const std::string& folder : {Target(), group_}) {
      if (folder.empty() || !fs::exists(folder)) continue;
      for (const auto& item : fs::recursive_directory_iterator(folder)) {
        text += item.path().string();
        if (item.is_regular_file())
          text += "=" + ReadFileBytes(item.path().string());
        text += "\n";
      }
    }
    return text;
  }
  InstallOutcome Install(RecordingObserver& observer,
                         const char* journal = nullptr) {
    InstallPlaces places;
    strcpy(places.target, Target().c_str());
    strcpy(places.systemFolder, scratch_.Path("system").c_str());
    places.ntFamily = 1;
    ProductSections product = {&sections_, "", group_.c_str()};
    return RunInstall(manifest_, scratch_.Path("set/DISK1").c_str(), places,
                      observer, journal, &uninstall_, &product);
  }

  TestDirectory scratch_;
  RecordArray manifest_{sizeof(ManifestEntry)};
  SetupSections sections_;
  UninstallSetup uninstall_;
  char key_[kUninstallKeyMax + 1];
  std::string programs_, group_;  // "" where the shell has no Start menu
};

TEST_F(IconChangeTest, RefusesABadFieldBeforeAnything) {
  const std::string before = Snapshot();
  struct {
    const char* lines;
    const char* group;
    const char* error;
  } cases[] = {
      {"[Icons]\r\nVelkor, APP.EXE\r\n", nullptr, "APP.EXE is not a full path"},
      {"[Icons]\r\nVelkor, {app}\\APP.EXE, , DATA\r\n", nullptr,
       "DATA is not a full path"},
      {"[Icons]\r\nVelkor, {app}\\APP.EXE\r\nTemp, {tmp}\\T.EXE\r\n", nullptr,
       "setup.ini line 3: a field"},
      {"[Icons]\r\nVelkor, {app}\\APP.EXE\r\n", "", "names none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    ReadLines(c.lines);
    if (c.group) strcpy(uninstall_.group, c.group);
    RecordingObserver observer;
    ASSERT_EQ(Install(observer), kInstallFailed);
    EXPECT_NE(observer.Log().find(c.error), std::string::npos)
        << observer.Log();
    EXPECT_EQ(Snapshot(), before) << observer.Log();
  }
}

TEST_F(IconChangeTest, MakesEveryIconAndTheUninstallRemovesThem) {
  if (group_.empty()) GTEST_SKIP() << "this shell saves no shortcut files";
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  std::string program = group_ + "\\Velkor.lnk",
              readMe = group_ + "\\Read Me.lnk";
  EXPECT_NE(ReadFileBytes(program), std::string("their own\0link", 14));
  EXPECT_TRUE(fs::exists(readMe)) << observer.Log();
  // With [Icons] the default shortcut of Title= is not made.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(group_), fs::directory_iterator()),
      2);
  EXPECT_NE(observer.Log().find("made the shortcut " + readMe),
            std::string::npos)
      << observer.Log();
  std::string record = ReadFileBytes(Target() + "/" + kUninstallLogName);
  EXPECT_NE(record.find("shortcut=" + readMe + "\r\n"), std::string::npos)
      << record;

  Report report;
  int left = -1;
  std::string uninstaller = Target() + "\\" + kUninstallProgram;
  std::string system = scratch_.Path("system");
  UninstallPlaces places = {system.c_str(), programs_.c_str()};
  ASSERT_EQ(RunUninstall(Target().c_str(), uninstaller.c_str(), report, &left,
                         &places),
            kUninstalled)
      << report.log;
  EXPECT_FALSE(fs::exists(readMe)) << report.log;
  // The shortcut that was there before the install is not the install's to
  // remove (as a replaced file stays).
  EXPECT_TRUE(fs::exists(program)) << report.log;
}

TEST_F(IconChangeTest, PutsTheEarlierShortcutBackAfterAFaultOrAKillAtEachStep) {
  if (group_.empty()) GTEST_SKIP() << "this shell saves no shortcut files";
  const std::string before = Snapshot();
  std::string journal = scratch_.Path("install.jnl");
  ResetInstallOperationCount();
  {
    RecordingObserver clean;
    ASSERT_EQ(Install(clean, journal.c_str()), kInstalled) << clean.Log();
  }
  const uint32_t operations = InstallOperationCount();
  TearDown();
  SetUp();
  ASSERT_EQ(Snapshot(), before);
  int reached = 0;
  for (int kill = 0; kill < 2; ++kill) {
    for (uint32_t fault = 0; fault < operations; ++fault) {
      SCOPED_TRACE((kill ? "killed at operation " : "fault at operation ") +
                   std::to_string(fault));
      RecordingObserver observer;
      SetInstallFault(static_cast<int32_t>(fault), kill);
      ASSERT_EQ(Install(observer, journal.c_str()), kInstallFailed);
      SetInstallFault(-1);
      if (observer.Log().find("made the shortcut") != std::string::npos) {
        ++reached;
      }
      if (kill) {
        RecordingObserver next;
        ASSERT_EQ(RecoverInterruptedInstall(journal.c_str(), next), 1)
            << next.Log();
      }
      EXPECT_EQ(Snapshot(), before) << observer.Log();
      EXPECT_FALSE(fs::exists(journal)) << observer.Log();
    }
  }
  // Faults after the first shortcut was saved, in both runs.
  EXPECT_GT(reached, 2);
}

}  // namespace
