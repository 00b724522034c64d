// [IniFiles] through a whole install on the host's profile twin: keys
// written, rolled back exactly after a fault or a kill at every step,
// recorded in the uninstall log and undone by the uninstaller, which keeps
// what the user changed since and what a keep line left.
#include "installer/ini_change.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/install_io.h"
#include "installer/install_journal.h"
#include "installer/install_run.h"
#include "installer/setup_manifest_reader.h"
#include "installer/tests/install_test_support.h"
#include "installer/uninstall_log.h"
#include "installer/uninstall_run.h"
#include "platform/profile.h"
#include "platform/uninstall_entry.h"

namespace fs = std::filesystem;

namespace {

// Names of their own, apart from the sample's: other tests install the
// sample into the same Wine prefix meanwhile.
class Report : public UninstallObserver {
 public:
  void LogLine(const char* text) override { log += std::string(text) + "\n"; }
  int AskRemoveShared(const char*) override { return kCannotAsk; }
  std::string log;
};

const char kLines[] =
    "[IniFiles]\r\n"
    "{win}\\WIN.INI, Extensions, cvt, {app}\\VELKOR.EXE ^.cvt, deletekey\r\n"
    "{win}\\WIN.INI, Windows, Run, velkor, keep\r\n"
    "{win}\\WIN.INI, Colors, Window, 1 2 3\r\n"
    "{app}\\VELKOR.INI, Paths, Data, {app}\\DATA\r\n"
    "{win}\\SYSTEM.INI, Velkor, Driver, v.drv, deletesection\r\n"
    "{win}\\SYSTEM.INI, Velkor, Port, 1, deletesection\r\n";

class IniChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInstallFault(-1);
    WriteDiskSet(scratch_.Path("set"), {{1, "root", "APP.EXE", "app"}});
    std::string inf = scratch_.Path("set/DISK1/setup.inf");
    char message[kManifestMessageRoom];
    ASSERT_EQ(
        ReadSetupManifest(inf.c_str(), manifest_, message, sizeof message), 1);
    // SetUp runs again inside some tests: the lines are read afresh.
    sections_.registry.Clear();
    sections_.iniFiles.Clear();
    char sectionMessage[kSectionMessageRoom];
    ASSERT_TRUE(ReadSetupSectionsText(kLines, sizeof kLines - 1, &sections_,
                                      sectionMessage, sizeof sectionMessage))
        << sectionMessage;
    WriteFile(scratch_.Path("engine.exe"), "MZ the engine");
    strcpy(uninstall_.program, scratch_.Path("engine.exe").c_str());
    strcpy(uninstall_.title, ("Velkor " + scratch_.Path()).c_str());
    uninstall_.group[0] = uninstall_.startProgram[0] = '\0';
    uninstall_.noIcons = 1;
    UninstallKeyOf(uninstall_.title, key_, sizeof key_);
    fs::create_directories(scratch_.Path("system"));
    windows_ = scratch_.Path("windows");
    fs::create_directories(windows_);
    Clear();
    WriteProfileValue(WinIni().c_str(), "Extensions", "txt", "notepad ^.txt");
    WriteProfileValue(WinIni().c_str(), "Windows", "Run", "the user's");
    WriteProfileValue(WinIni().c_str(), "Colors", "Window", "255 255 255");
    WriteProfileValue(SystemIni().c_str(), "boot", "shell", "progman.exe");
  }
  void TearDown() override {
    SetInstallFault(-1);
    RemoveUninstallEntry(key_);
    Clear();
  }
  void Clear() {
    // On NT some sections of any WIN.INI and SYSTEM.INI live in the
    // registry (the file mapping goes by name): they go key by key.
    for (const char* key : {"txt", "cvt"}) {
      RemoveProfileKey(WinIni().c_str(), "Extensions", key);
    }
    RemoveProfileKey(WinIni().c_str(), "Windows", "Run");
    RemoveProfileKey(WinIni().c_str(), "Colors", "Window");
    RemoveProfileKey(SystemIni().c_str(), "boot", "shell");
    RemoveProfileSection(SystemIni().c_str(), "Velkor");
    for (const std::string& file :
         {WinIni(), SystemIni(), Target() + "\\VELKOR.INI"}) {
      DeleteProfileFile(file.c_str());
    }
  }
  std::string Target() { return scratch_.Path("velkor"); }
  std::string WinIni() { return windows_ + "\\WIN.INI"; }
  std::string SystemIni() { return windows_ + "\\SYSTEM.INI"; }
  std::string Value(const std::string& file, const char* section,
                    const char* key) {
    char value[kProfileValueRoom];
    int exists = 0;
    EXPECT_TRUE(ReadProfileValue(file.c_str(), section, key, value, &exists));
    return exists ? value : "-";
  }
  // Every key and section the lines touch, as text.
  std::string Snapshot() {
    std::string ini = Target() + "\\VELKOR.INI";
    std::string text;
    text += "WIN.INI " + Value(WinIni(), "Extensions", "txt") + "|" +
            Value(WinIni(), "Extensions", "cvt") + "|" +
            Value(WinIni(), "Windows", "Run") + "|" +
            Value(WinIni(), "Colors", "Window") + "\n";
    text +=
        "SYSTEM.INI " + Value(SystemIni(), "boot", "shell") + "|" +
        Value(SystemIni(), "Velkor", "Driver") + "|" +
        Value(SystemIni(), "Velkor", "Port") + "|" +
        std::to_string(ProfileSectionHasKeys(SystemIni().c_str(), "Velkor")) +
        "\n";
    text += "VELKOR.INI " + std::to_string(ProfileFileExists(ini.c_str())) +
            Value(ini, "Paths", "Data") + "\n";
    // Where the profile calls write real files, their bytes too: no
    // heading or blank line may be left behind.
    for (const std::string& file : {WinIni(), SystemIni(), ini}) {
      if (fs::exists(file)) text += file + ":\n" + ReadFileBytes(file);
    }
    return text;
  }
  InstallOutcome Install(RecordingObserver& observer,
                         const char* journal = nullptr) {
    InstallPlaces places;
    strcpy(places.target, Target().c_str());
    strcpy(places.systemFolder, scratch_.Path("system").c_str());
    places.ntFamily = 1;
    ProductSections product = {&sections_, windows_.c_str(), ""};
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
  std::string windows_;
};

TEST_F(IniChangeTest, InstallWritesAndUninstallRemovesWhatItMade) {
  const std::string before = Snapshot();
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  EXPECT_EQ(Value(WinIni(), "Extensions", "cvt"),
            Target() + "\\VELKOR.EXE ^.cvt");
  EXPECT_EQ(Value(WinIni(), "Windows", "Run"), "the user's");
  EXPECT_EQ(Value(WinIni(), "Colors", "Window"), "1 2 3");
  EXPECT_EQ(Value(Target() + "\\VELKOR.INI", "Paths", "Data"),
            Target() + "\\DATA");
  EXPECT_EQ(Value(SystemIni(), "Velkor", "Port"), "1");
  EXPECT_NE(observer.Log().find("kept [Windows] Run in "), std::string::npos)
      << observer.Log();
  std::string record = ReadFileBytes(Target() + "/" + kUninstallLogName);
  EXPECT_NE(record.find("inisection=\"" + SystemIni() + "\",\"Velkor\"\r\n"),
            std::string::npos)
      << record;
  EXPECT_NE(record.find("inifile=\"" + Target() + "\\VELKOR.INI\"\r\n"),
            std::string::npos)
      << record;

  Report report;
  ASSERT_EQ(Uninstall(report), kUninstalled) << report.log;
  // What was there before and replaced stays as the install left it.
  std::string expected = before;
  for (size_t at; (at = expected.find("255 255 255")) != std::string::npos;) {
    expected.replace(at, 11, "1 2 3");
  }
  EXPECT_EQ(Snapshot(), expected) << report.log;
}

TEST_F(IniChangeTest, UninstallKeepsWhatTheUserChangedAndNamesIt) {
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  WriteProfileValue(WinIni().c_str(), "Extensions", "cvt", "other.exe ^.cvt");
  WriteProfileValue(SystemIni().c_str(), "Velkor", "Port", "2");
  Report report;
  ASSERT_EQ(Uninstall(report), kUninstalled) << report.log;
  EXPECT_EQ(Value(WinIni(), "Extensions", "cvt"), "other.exe ^.cvt");
  EXPECT_EQ(Value(SystemIni(), "Velkor", "Port"), "2");
  EXPECT_EQ(Value(Target() + "\\VELKOR.INI", "Paths", "Data"), "-");
  std::string kept = ReadFileBytes(Target() + "/" + kUninstallLogName);
  EXPECT_NE(kept.find("; kept [Extensions] cvt in " + WinIni() +
                      ": it changed since the install"),
            std::string::npos)
      << kept;
  EXPECT_NE(kept.find("; kept [Velkor] in " + SystemIni() +
                      ": its key Port changed since the install"),
            std::string::npos)
      << kept;
}

TEST_F(IniChangeTest, RollsBackExactlyAfterAFaultOrAKillAtEachStep) {
  const std::string before = Snapshot();
  std::string journal = scratch_.Path("install.jnl");
  ResetInstallOperationCount();
  {
    RecordingObserver clean;
    ASSERT_EQ(Install(clean, journal.c_str()), kInstalled) << clean.Log();
  }
  const uint32_t operations = InstallOperationCount();
  Report report;
  ASSERT_EQ(Uninstall(report), kUninstalled) << report.log;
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

}  // namespace
