// [Register] through a whole install on the host's twin of the library
// calls (which records them): libraries registered after the files and
// unregistered by the uninstaller before their files go, every
// registration undone after a fault or a kill at every step, and a library
// that cannot be registered stopping the install with the machine as it was.
#include "installer/register_change.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "installer/install_io.h"
#include "installer/install_journal.h"
#include "installer/install_run.h"
#include "installer/setup_manifest_reader.h"
#include "installer/tests/install_test_support.h"
#include "installer/uninstall_log.h"
#include "installer/uninstall_run.h"
#include "platform/self_register.h"
#include "platform/system_files.h"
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
    "[Register]\r\n"
    "; FILE\r\n"
    "{app}\\VLKCTL.OCX\r\n"
    "{sys}\\VLKSYS.DLL\r\n";

// The libraries registered once the calls so far are played in order.
std::set<std::string> Registered() {
  std::set<std::string> registered;
  std::istringstream calls(SelfRegisterCalls());
  std::string verb, path;
  while (calls >> verb && std::getline(calls, path)) {
    path = path.substr(1);
    if (verb == "register")
      registered.insert(path);
    else
      registered.erase(path);
  }
  return registered;
}

class RegisterChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInstallFault(-1);
    ClearSelfRegisterCalls();
    WriteSet("the new control");
    ReadLines(kLines);
    WriteFile(scratch_.Path("engine.exe"), "MZ the engine");
    strcpy(uninstall_.program, scratch_.Path("engine.exe").c_str());
    strcpy(uninstall_.title, ("Velkor " + scratch_.Path()).c_str());
    uninstall_.group[0] = uninstall_.startProgram[0] = '\0';
    uninstall_.noIcons = 1;
    UninstallKeyOf(uninstall_.title, key_, sizeof key_);
    fs::remove_all(scratch_.Path("system"));
    fs::create_directories(scratch_.Path("system"));
    fs::create_directories(scratch_.Path("windows"));
    fs::remove_all(Target());
    WriteSharedCount(Library(1).c_str(), 0);
  }
  void TearDown() override {
    SetInstallFault(-1);
    RemoveUninstallEntry(key_);
    WriteSharedCount(Library(1).c_str(), 0);
  }
  // The disk set, with the bytes of VLKCTL.OCX given.
  void WriteSet(const std::string& control) {
    WriteDiskSet(scratch_.Path("set"),
                 {{1, "root", "APP.EXE", "app"},
                  {1, "root", "VLKCTL.OCX", control},
                  {1, "system", "VLKSYS.DLL", "a system library"}});
    std::string inf = scratch_.Path("set/DISK1/setup.inf");
    char message[kManifestMessageRoom];
    manifest_.Clear();
    ASSERT_EQ(
        ReadSetupManifest(inf.c_str(), manifest_, message, sizeof message), 1);
  }
  void ReadLines(const std::string& lines) {
    sections_.registrations.Clear();
    char message[kSectionMessageRoom];
    ASSERT_TRUE(ReadSetupSectionsText(lines.data(),
                                      static_cast<uint32_t>(lines.size()),
                                      &sections_, message, sizeof message))
        << message;
  }
  std::string Target() { return scratch_.Path("velkor"); }
  // The two libraries as the install names them.
  std::string Library(int n) {
    return n == 0 ? Target() + "\\VLKCTL.OCX"
                  : scratch_.Path("system") + "\\VLKSYS.DLL";
  }
  // The files of the target and system folders, and what is registered.
  std::string Snapshot() {
    std::string text;
    for (const std::string& folder : {Target(), scratch_.Path("system")}) {
      if (!fs::exists(folder)) continue;
      for (const auto& item : fs::recursive_directory_iterator(folder)) {
        text += item.path().string();
        if (item.is_regular_file())
          text += "=" + ReadFileBytes(item.path().string());
        text += "\n";
      }
    }
    for (const std::string& library : Registered()) {
      text += "registered " + library + "\n";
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
    std::string system = scratch_.Path("system");
    UninstallPlaces places = {system.c_str(), nullptr};
    return RunUninstall(Target().c_str(), program.c_str(), report, &left,
                        &places);
  }

  TestDirectory scratch_;
  RecordArray manifest_{sizeof(ManifestEntry)};
  SetupSections sections_;
  UninstallSetup uninstall_;
  char key_[kUninstallKeyMax + 1];
};

TEST_F(RegisterChangeTest, RegistersAfterTheFilesAndUnregistersBeforeTheyGo) {
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  // The twin reads the file it is called on: each was there.
  EXPECT_EQ(SelfRegisterCalls(),
            "register " + Library(0) + "\nregister " + Library(1) + "\n");
  EXPECT_NE(observer.Log().find("registered " + Library(0)), std::string::npos)
      << observer.Log();
  std::string record = ReadFileBytes(Target() + "/" + kUninstallLogName);
  EXPECT_NE(record.find("\"" + Library(1) + "\"\r\n"), std::string::npos)
      << record;
  size_t line = record.find("register=");
  ASSERT_NE(line, std::string::npos) << record;
  // After the library's own line: undone, newest first, before it goes.
  EXPECT_LT(record.find("VLKCTL.OCX"), line) << record;

  ClearSelfRegisterCalls();
  Report report;
  ASSERT_EQ(Uninstall(report), kUninstalled) << report.log;
  EXPECT_EQ(SelfRegisterCalls(),
            "unregister " + Library(1) + "\nunregister " + Library(0) + "\n")
      << report.log;
  EXPECT_NE(report.log.find("unregistered " + Library(0)), std::string::npos)
      << report.log;
  EXPECT_FALSE(fs::exists(Target() + "/VLKCTL.OCX")) << report.log;
}

TEST_F(RegisterChangeTest, UninstallKeepsTheRegistrationOfAChangedLibrary) {
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  // Another's bytes in its place are not run; a library another product
  // still counts stays registered for it.
  WriteFile(Target() + "/VLKCTL.OCX", "someone else's control");
  ASSERT_TRUE(WriteSharedCount(Library(1).c_str(), 2));
  ClearSelfRegisterCalls();
  Report report;
  ASSERT_EQ(Uninstall(report), kUninstalled) << report.log;
  EXPECT_EQ(SelfRegisterCalls(), std::string()) << report.log;
  EXPECT_NE(report.log.find("kept the registration of " + Library(0) +
                            ": the library changed since the install"),
            std::string::npos)
      << report.log;
  EXPECT_NE(report.log.find("kept the registration of " + Library(1) +
                            ": another product still counts the library"),
            std::string::npos)
      << report.log;
}

TEST_F(RegisterChangeTest, RollsBackExactlyAfterAFaultOrAKillAtEachStep) {
  // An earlier version, registered: a rollback registers it again.
  WriteFile(Target() + "/VLKCTL.OCX", "the old control");
  uint32_t code = 0;
  ASSERT_EQ(CallSelfRegister(Library(0).c_str(), 0, &code),
            SelfRegisterResult::kDone);
  const std::string before = Snapshot();
  const std::string calls = SelfRegisterCalls();
  std::string journal = scratch_.Path("install.jnl");
  ResetInstallOperationCount();
  {
    RecordingObserver clean;
    ASSERT_EQ(Install(clean, journal.c_str()), kInstalled) << clean.Log();
  }
  const uint32_t operations = InstallOperationCount();
  TearDown();
  SetUp();
  WriteFile(Target() + "/VLKCTL.OCX", "the old control");
  int undone = 0;
  for (int kill = 0; kill < 2; ++kill) {
    for (uint32_t fault = 0; fault < operations; ++fault) {
      SCOPED_TRACE((kill ? "killed at operation " : "fault at operation ") +
                   std::to_string(fault));
      ClearSelfRegisterCalls();
      CallSelfRegister(Library(0).c_str(), 0, &code);
      ASSERT_EQ(Snapshot(), before);
      RecordingObserver observer;
      SetInstallFault(static_cast<int32_t>(fault), kill);
      ASSERT_EQ(Install(observer, journal.c_str()), kInstallFailed);
      SetInstallFault(-1);
      if (kill) {
        RecordingObserver next;
        ASSERT_EQ(RecoverInterruptedInstall(journal.c_str(), next), 1)
            << next.Log();
      }
      EXPECT_EQ(Snapshot(), before) << observer.Log();
      EXPECT_FALSE(fs::exists(journal)) << observer.Log();
      if (std::string(SelfRegisterCalls()).find("unregister") !=
          std::string::npos) {
        ++undone;
      }
    }
  }
  // Both ways, some faults came after a registration.
  EXPECT_GT(undone, 2);
  EXPECT_EQ(calls, "register " + Library(0) + "\n");
}

TEST_F(RegisterChangeTest, ALibraryThatCannotBeRegisteredStopsTheInstall) {
  struct Case {
    const char* bytes;  // of VLKCTL.OCX on the disks
    const char* said;
  } cases[] = {
      {"a control whose register fails", "failed with HRESULT 0x80004005"},
      {"a control with no server", "has no DllRegisterServer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    SetUp();
    WriteSet(c.bytes);
    const std::string before = Snapshot();
    RecordingObserver observer;
    ASSERT_EQ(Install(observer), kInstallFailed);
    EXPECT_NE(observer.Log().find(Library(0)), std::string::npos)
        << observer.Log();
    EXPECT_NE(observer.Log().find(c.said), std::string::npos) << observer.Log();
    // What a failing DllRegisterServer may have written goes again.
    EXPECT_EQ(Snapshot(), before) << observer.Log();
    EXPECT_EQ(std::string(SelfRegisterCalls()).find(Library(1)),
              std::string::npos);
  }
  SetUp();
  ReadLines("[Register]\r\n{app}\\NOT THERE.DLL\r\n");
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstallFailed);
  EXPECT_NE(observer.Log().find("setup.ini line 2: the library " + Target() +
                                "\\NOT THERE.DLL is not there to register"),
            std::string::npos)
      << observer.Log();
  EXPECT_FALSE(fs::exists(Target() + "/APP.EXE"));
}

TEST_F(RegisterChangeTest, RefusesALibraryOutsideTheTargetAndSystemFolders) {
  WriteFile(scratch_.Path("windows/VLKWIN.DLL"), "a library");
  for (const char* line :
       {"{win}\\VLKWIN.DLL", "VLKCTL.OCX", "{src}\\A.DLL", "{tmp}\\A.DLL"}) {
    SCOPED_TRACE(line);
    ReadLines(std::string("[Register]\r\n{app}\\VLKCTL.OCX\r\n") + line +
              "\r\n");
    RecordingObserver observer;
    ASSERT_EQ(Install(observer), kInstallFailed);
    EXPECT_NE(observer.Log().find("setup.ini line 3: "), std::string::npos)
        << observer.Log();
    EXPECT_EQ(SelfRegisterCalls(), std::string());
    EXPECT_FALSE(fs::exists(Target())) << observer.Log();
  }
}

}  // namespace
