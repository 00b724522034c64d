// [Delete] and [UninstallDelete] through a whole install on the host: old
// files gone before the copy and put back exactly after a fault or a kill
// at every step, a path outside the install's folders refused before
// anything changes, and the program's own files removed at uninstall.
#include "installer/delete_change.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/install_io.h"
#include "installer/install_journal.h"
#include "installer/install_run.h"
#include "installer/setup_manifest_reader.h"
#include "installer/tests/install_test_support.h"
#include "installer/uninstall_log.h"
#include "installer/uninstall_run.h"
#include "platform/uninstall_entry.h"

namespace fs = std::filesystem;

namespace {

class Report : public UninstallObserver {
 public:
  void LogLine(const char* text) override { log += std::string(text) + "\n"; }
  int AskRemoveShared(const char*) override { return kCannotAsk; }
  std::string log;
};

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

class DeleteChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInstallFault(-1);
    WriteDiskSet(scratch_.Path("set"), {{1, "root", "APP.EXE", "new app"}});
    std::string inf = scratch_.Path("set/DISK1/setup.inf");
    char message[kManifestMessageRoom];
    ASSERT_EQ(
        ReadSetupManifest(inf.c_str(), manifest_, message, sizeof message), 1);
    ReadLines(kLines);
    WriteFile(scratch_.Path("engine.exe"), "MZ the engine");
    strcpy(uninstall_.program, scratch_.Path("engine.exe").c_str());
    strcpy(uninstall_.title, ("Velkor " + scratch_.Path()).c_str());
    uninstall_.group[0] = uninstall_.startProgram[0] = '\0';
    uninstall_.noIcons = 1;
    UninstallKeyOf(uninstall_.title, key_, sizeof key_);
    fs::create_directories(scratch_.Path("system"));
    fs::create_directories(scratch_.Path("windows"));
    fs::remove_all(Target());
    fs::create_directories(Target() + "/HELP");
    WriteFile(Target() + "/OLDHELP.HLP", "old help");
    WriteFile(Target() + "/APP.EXE", "old app");
    WriteFile(Target() + "/HELP/A.HLP", "help a");
    WriteFile(Target() + "/HELP/B.HLP", "help b");
    WriteFile(Target() + "/HELP/KEEP.TXT", "not help");
  }
  void TearDown() override {
    SetInstallFault(-1);
    RemoveUninstallEntry(key_);
  }
  void ReadLines(const std::string& lines) {
    sections_.deletes.Clear();
    sections_.uninstallDeletes.Clear();
    char message[kSectionMessageRoom];
    ASSERT_TRUE(ReadSetupSectionsText(lines.data(),
                                      static_cast<uint32_t>(lines.size()),
                                      &sections_, message, sizeof message))
        << message;
  }
  std::string Target() { return scratch_.Path("velkor"); }
  // Every file under the target with its bytes.
  std::string Snapshot() {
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
  InstallOutcome Install(RecordingObserver& observer,
                         const char* journal = nullptr) {
    InstallPlaces places;
    strcpy(places.target, Target().c_str());
    strcpy(places.systemFolder, scratch_.Path("system").c_str());
    places.ntFamily = 1;
    std::string windows = scratch_.Path("windows");
    ProductSections product = {&sections_, windows.c_str(), ""};
    return RunInstall(manifest_, scratch_.Path("set/DISK1").c_str(), places,
                      observer, journal, &uninstall_, &product);
  }
  UninstallOutcome Uninstall(Report& report) {
    int left = -1;
    std::string program = Target() + "\\" + kUninstallProgram;
    return RunUninstall(Target().c_str(), program.c_str(), report, &left);
  }

  TestDirectory scratch_;
  RecordArray manifest_{sizeof(ManifestEntry)};
  SetupSections sections_;
  UninstallSetup uninstall_;
  char key_[kUninstallKeyMax + 1];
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
  Report report;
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
  int changed = 0;
  for (int kill = 0; kill < 2; ++kill) {
    for (uint32_t fault = 0; fault < operations; ++fault) {
      SCOPED_TRACE((kill ? "killed at operation " : "fault at operation ") +
                   std::to_string(fault));
      RecordingObserver observer;
      SetInstallFault(static_cast<int32_t>(fault), kill);
      ASSERT_EQ(Install(observer, journal.c_str()), kInstallFailed);
      SetInstallFault(-1);
      if (kill) {
        if (Snapshot() != before) ++changed;
        RecordingObserver next;
        ASSERT_EQ(RecoverInterruptedInstall(journal.c_str(), next), 1)
            << next.Log();
      }
      EXPECT_EQ(Snapshot(), before) << observer.Log();
      EXPECT_FALSE(fs::exists(journal)) << observer.Log();
    }
  }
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
