// [Delete] and [UninstallDelete] through a whole install on the host: old
// files gone before the copy and put back exactly after a fault or a kill
// at every step, a path outside the install's folders refused before
// anything changes, and the program's own files removed at uninstall.
#include "installer/delete_change.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/tests/section_install_fixture.h"

namespace fs = std::filesystem;

namespace {

// OLDHELP.HLP is an older version's; APP.EXE is also on the disks, so the
// old one is deleted and the new one placed at the same path.
const char kLines[] =
    "[Delete]\r\n"
    "{app}\\OLDHELP.HLP\r\n"
    "{app}\\HELP\\*.HLP\r\n"
    "{app}\\APP.EXE\r\n"
    "{app}\\GONE.TXT\r\n"
    "[UninstallDelete]\r\n"
    "{app}\\VELKOR.CFG\r\n"
    "{app}\\CACHE\\*.TMP\r\n";

class DeleteChangeTest : public SectionInstallTest {
 protected:
  void SetUp() override {
    PrepareInstall({{1, "root", "APP.EXE", "new app"}}, kLines);
    fs::remove_all(Target());
    fs::create_directories(Target() + "/HELP");
    WriteFile(Target() + "/OLDHELP.HLP", "old help");
    WriteFile(Target() + "/APP.EXE", "old app");
    WriteFile(Target() + "/HELP/A.HLP", "help a");
    WriteFile(Target() + "/HELP/B.HLP", "help b");
    WriteFile(Target() + "/HELP/KEEP.TXT", "not help");
  }
  // SetUp writes the old files afresh over what the clean install left.
  void PutBack() override {
    TearDown();
    SetUp();
  }
  // Every file under the target with its bytes.
  std::string Snapshot() override {
    std::string text;
    if (!fs::exists(Target())) return text;
    for (const auto& item : fs::recursive_directory_iterator(Target())) {
      text += item.path().string();
      if (item.is_regular_file())
        text += "=" + ReadFileBytes(item.path().string());
      text += "\n";
    }
    return text;
  }
};

TEST_F(DeleteChangeTest, DeletesBeforeTheCopyAndUninstallDeletesAtTheEnd) {
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  EXPECT_FALSE(fs::exists(Target() + "/OLDHELP.HLP"));
  EXPECT_FALSE(fs::exists(Target() + "/HELP/A.HLP"));
  EXPECT_FALSE(fs::exists(Target() + "/HELP/B.HLP"));
  EXPECT_EQ(ReadFileBytes(Target() + "/HELP/KEEP.TXT"), "not help");
  EXPECT_EQ(ReadFileBytes(Target() + "/APP.EXE"), "new app");
  // Nothing kept beside them once committed.
  EXPECT_EQ(std::distance(fs::directory_iterator(Target() + "/HELP"),
                          fs::directory_iterator()),
            1);
  EXPECT_NE(observer.Log().find("deleted " + Target() + "\\OLDHELP.HLP"),
            std::string::npos)
      << observer.Log();
  std::string record = ReadFileBytes(Target() + "/" + kUninstallLogName);
  EXPECT_NE(record.find("uninstalldelete=\"" + Target() + "\\VELKOR.CFG\"\r\n"),
            std::string::npos)
      << record;
  EXPECT_EQ(record.find("OLDHELP"), std::string::npos) << record;

  // What the program makes itself goes at uninstall, with its folders.
  WriteFile(Target() + "/VELKOR.CFG", "settings");
  fs::create_directories(Target() + "/CACHE");
  WriteFile(Target() + "/CACHE/1.TMP", "cache");
  WriteFile(Target() + "/CACHE/2.TMP", "cache");
  UninstallReport report;
  ASSERT_EQ(Uninstall(report), kUninstalled) << report.log;
  EXPECT_FALSE(fs::exists(Target() + "/VELKOR.CFG")) << report.log;
  EXPECT_FALSE(fs::exists(Target() + "/CACHE/1.TMP")) << report.log;
  EXPECT_NE(report.log.find("deleted 2 files of " + Target() + "\\CACHE"),
            std::string::npos)
      << report.log;
  // The user's file in HELP, not the install's, stays.
  EXPECT_EQ(ReadFileBytes(Target() + "/HELP/KEEP.TXT"), "not help");
}

TEST_F(DeleteChangeTest, RollsBackExactlyAfterAFaultOrAKillAtEachStep) {
  int changed = 0;
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(true, false));
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(true, true, &changed));
  EXPECT_GT(changed, 3);
}

TEST_F(DeleteChangeTest, RefusesAPathOutsideTheInstallsFoldersBeforeAnything) {
  const std::string before = Snapshot();
  WriteFile(scratch_.Path("elsewhere.txt"), "someone's");
  const std::string outside = scratch_.Path("elsewhere.txt");
  for (const std::string& line :
       {"[Delete]\r\n{app}\\OLDHELP.HLP\r\n" + outside + "\r\n",
        std::string("[UninstallDelete]\r\n{src}\\SETUP.INF\r\n"),
        std::string("[Delete]\r\n{app}\r\n")}) {
    SCOPED_TRACE(line);
    ReadLines(line);
    RecordingObserver observer;
    ASSERT_EQ(Install(observer), kInstallFailed);
    EXPECT_NE(observer.Log().find("setup.ini line "), std::string::npos)
        << observer.Log();
    EXPECT_EQ(Snapshot(), before) << observer.Log();
  }
  EXPECT_EQ(ReadFileBytes(outside), "someone's");
}

}  // namespace
