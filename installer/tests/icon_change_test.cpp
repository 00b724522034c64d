// [Icons] through a whole install: bad fields refused before anything
// changes, and, where the shell saves shortcut files (under Wine), every
// icon made in the group, an earlier shortcut of the same name put back
// byte for byte after a fault or a kill at every step, and the new ones
// removed at uninstall.
#include "installer/icon_change.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/tests/section_install_fixture.h"
#include "platform/shortcuts.h"

namespace fs = std::filesystem;

namespace {

const char kLines[] =
    "[Icons]\r\n"
    "Velkor, {app}\\APP.EXE, /start, {app}\\DATA, {app}\\APP.EXE, 1\r\n"
    "Read Me, {app}\\READ ME.TXT\r\n";

class IconChangeTest : public SectionInstallTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareInstall(
        {{1, "root", "APP.EXE", "new app"}, {1, "root", "READ ME.TXT", "read"}},
        kLines));
    // A group of its own per test: the Start menu is the prefix's, shared
    // by the tests that run beside this one.
    std::string own = fs::path(scratch_.Path()).filename().string();
    strcpy(uninstall_.group, ("DL Icons " + own).c_str());
    strcpy(uninstall_.startProgram, "APP.EXE");
    uninstall_.noIcons = 0;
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
    SectionInstallTest::TearDown();
    if (!group_.empty()) fs::remove_all(group_);
  }
  // Every file under the target and the group, with its bytes.
  std::string Snapshot() override {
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

  // The uninstaller told where the Start menu's programs are, as its own
  // program asks the shell.
  UninstallOutcome UninstallIcons(UninstallReport& report) {
    std::string system = scratch_.Path("system"), windows = Windows();
    UninstallPlaces places = {system.c_str(), programs_.c_str(),
                              windows.c_str()};
    return Uninstall(report, &places);
  }
  void PutBack() override {
    UninstallReport report;
    ASSERT_EQ(UninstallIcons(report), kUninstalled) << report.log;
    SetUp();
  }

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
      {"[Icons]\r\nVelkor, {app}\\APP.EXE\r\nVelkor 2, {group}\\T.EXE\r\n",
       nullptr, "setup.ini line 3: a field"},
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

  UninstallReport report;
  ASSERT_EQ(UninstallIcons(report), kUninstalled) << report.log;
  EXPECT_FALSE(fs::exists(readMe)) << report.log;
  // The shortcut that was there before the install is not the install's to
  // remove (as a replaced file stays).
  EXPECT_TRUE(fs::exists(program)) << report.log;
}

TEST_F(IconChangeTest, PutsTheEarlierShortcutBackAfterAFaultOrAKillAtEachStep) {
  if (group_.empty()) GTEST_SKIP() << "this shell saves no shortcut files";
  int changed = 0;
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(true, false));
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(true, true, &changed));
  // Kills after the shortcuts were saved, too.
  EXPECT_GT(changed, 2);
}

}  // namespace
