// [IniFiles] through a whole install on the host's profile twin: keys
// written, rolled back exactly after a fault or a kill at every step,
// recorded in the uninstall log and undone by the uninstaller, which keeps
// what the user changed since and what a keep line left.
#include "installer/ini_change.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/tests/section_install_fixture.h"
#include "platform/profile.h"

namespace fs = std::filesystem;

namespace {

// Names of their own, apart from the sample's: other tests install the
// sample into the same Wine prefix meanwhile.
const char kLines[] =
    "[IniFiles]\r\n"
    "{win}\\WIN.INI, Extensions, cvt, {app}\\VELKOR.EXE ^.cvt, deletekey\r\n"
    "{win}\\WIN.INI, Windows, Run, velkor, keep\r\n"
    "{win}\\WIN.INI, Colors, Window, 1 2 3\r\n"
    "{app}\\VELKOR.INI, Paths, Data, {app}\\DATA\r\n"
    "{win}\\SYSTEM.INI, Velkor, Driver, v.drv, deletesection\r\n"
    "{win}\\SYSTEM.INI, Velkor, Port, 1, deletesection\r\n";

class IniChangeTest : public SectionInstallTest {
 protected:
  void SetUp() override {
    PrepareInstall({{1, "root", "APP.EXE", "app"}}, kLines);
    Clear();
    WriteProfileValue(WinIni().c_str(), "Extensions", "txt", "notepad ^.txt");
    WriteProfileValue(WinIni().c_str(), "Windows", "Run", "the user's");
    WriteProfileValue(WinIni().c_str(), "Colors", "Window", "255 255 255");
    WriteProfileValue(SystemIni().c_str(), "boot", "shell", "progman.exe");
  }
  void TearDown() override {
    SectionInstallTest::TearDown();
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
  std::string WinIni() { return Windows() + "\\WIN.INI"; }
  std::string SystemIni() { return Windows() + "\\SYSTEM.INI"; }
  std::string Value(const std::string& file, const char* section,
                    const char* key) {
    char value[kProfileValueRoom];
    int exists = 0;
    EXPECT_TRUE(ReadProfileValue(file.c_str(), section, key, value, &exists));
    return exists ? value : "-";
  }
  // Every key and section the lines touch, as text.
  std::string Snapshot() override {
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

  UninstallReport report;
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
  UninstallReport report;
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
  int changed = 0;
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(true, false));
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(true, true, &changed));
  EXPECT_GT(changed, 3);
}

}  // namespace
