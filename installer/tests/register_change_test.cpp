#include "installer/register_change.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "installer/tests/section_install_fixture.h"
#include "platform/self_register.h"
#include "platform/system_files.h"

namespace fs = std::filesystem;

namespace {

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
  // The rest of the line is taken whole, as a path may contain blanks; the next line drops the one
  // blank that followed the verb.
  while (calls >> verb && std::getline(calls, path)) {
    path = path.substr(1);
    if (verb == "register")
      registered.insert(path);
    else
      registered.erase(path);
  }
  return registered;
}

class RegisterChangeTest : public SectionInstallTest {
 protected:
  // Tests also call this themselves, after changing control_ or earlier_ or between two attempts,
  // so it first removes what an earlier run left in the folders, the call list and the shared
  // count.
  void SetUp() override {
    ClearSelfRegisterCalls();
    fs::remove_all(scratch_.Path("system"));
    fs::remove_all(Target());
    PrepareInstall({{1, "root", "APP.EXE", "app"},
                    {1, "root", "VLKCTL.OCX", control_},
                    {1, "system", "VLKSYS.DLL", "a system library"}},
                   kLines);
    WriteSharedCount(Library(1).c_str(), 0);
    if (earlier_) {
      // An earlier version, registered: a rollback registers it again.
      WriteFile(Target() + "/VLKCTL.OCX", "the old control");
      uint32_t code = 0;
      // The file has to be written first, since the registration reads it. The call also enters
      // the list, so Registered() counts the old control as registered before the install starts.
      ASSERT_EQ(CallSelfRegister(Library(0).c_str(), 0, &code),
                SelfRegisterResult::kDone);
    }
  }
  void TearDown() override {
    SectionInstallTest::TearDown();
    // The count lives outside the scratch folders, and one test sets it to 2, which would
    // otherwise carry over into the next test.
    WriteSharedCount(Library(1).c_str(), 0);
  }
  void PutBack() override {
    TearDown();
    SetUp();
  }
  // The two libraries as the install names them.
  std::string Library(int n) {
    // Joined with a backslash because the call list and the logs are compared with these paths as
    // text.
    return n == 0 ? Target() + "\\VLKCTL.OCX"
                  : scratch_.Path("system") + "\\VLKSYS.DLL";
  }
  // The files of the target and system folders, and what is registered.
  std::string Snapshot() override {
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
  // With the system folder: a library there is the uninstaller's too.
  UninstallOutcome UninstallWithSystem(UninstallReport& report) {
    // The places hold only a pointer into this string, so it needs a name that lasts until
    // Uninstall returns.
    std::string system = scratch_.Path("system");
    UninstallPlaces places = {system.c_str(), nullptr, nullptr};
    return Uninstall(report, &places);
  }

  std::string control_ = "the new control";  // the bytes of VLKCTL.OCX
  // Read by SetUp only, so a test that sets it has to run SetUp again.
  bool earlier_ = false;
};

TEST_F(RegisterChangeTest, RegistersAfterTheFilesAndUnregistersBeforeTheyGo) {
  // The calls are compared as one whole text, which checks their number and their order together.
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

  // From here on the list holds the uninstaller's calls alone.
  ClearSelfRegisterCalls();
  UninstallReport report;
  ASSERT_EQ(UninstallWithSystem(report), kUninstalled) << report.log;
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
  UninstallReport report;
  ASSERT_EQ(UninstallWithSystem(report), kUninstalled) << report.log;
  // No call at all was made, yet the uninstall still counts as done; the report gives a different
  // reason for each library.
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
  earlier_ = true;
  // The framework ran SetUp while earlier_ was still false, so the old control is not there yet.
  SetUp();
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(false, false));
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(true, false));
  int changed = 0;
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(true, true, &changed));
  // Kills that all came before a change would prove nothing, so some must have left changes to
  // undo.
  EXPECT_GT(changed, 2);
  // Some faults came after a registration, which the rollback undid.
  EXPECT_NE(std::string(SelfRegisterCalls()).find("unregister " + Library(1)),
            std::string::npos);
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
    control_ = c.bytes;
    // Puts the new bytes on the install disks; changing control_ alone does not reach them.
    SetUp();
    const std::string before = Snapshot();
    RecordingObserver observer;
    ASSERT_EQ(Install(observer), kInstallFailed);
    EXPECT_NE(observer.Log().find(Library(0)), std::string::npos)
        << observer.Log();
    EXPECT_NE(observer.Log().find(c.said), std::string::npos) << observer.Log();
    // What a failing DllRegisterServer may have written goes again.
    EXPECT_EQ(Snapshot(), before) << observer.Log();
    // The lines are done in order and the first failure ends them, so the second library is never
    // called.
    EXPECT_EQ(std::string(SelfRegisterCalls()).find(Library(1)),
              std::string::npos);
  }
  control_ = "the new control";
  SetUp();
  ReadLines("[Register]\r\n{app}\\NOT THERE.DLL\r\n");
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstallFailed);
  EXPECT_NE(observer.Log().find("setup.ini line 2: the library " + Target() +
                                "\\NOT THERE.DLL is not there to register"),
            std::string::npos)
      << observer.Log();
  // A library that is missing fails the whole install: the program file does not stay either.
  EXPECT_FALSE(fs::exists(Target() + "/APP.EXE"));
}

TEST_F(RegisterChangeTest, RefusesALibraryOutsideTheTargetAndSystemFolders) {
  // The library is really there, so its line is refused for the folder it names and not for a
  // missing file.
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
    // The good line before it is not registered either, and no target folder is left, so the next
    // line can be tried without another SetUp.
    EXPECT_EQ(SelfRegisterCalls(), std::string());
    EXPECT_FALSE(fs::exists(Target())) << observer.Log();
  }
}

}  // namespace
