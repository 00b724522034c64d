// [Run] and [UninstallRun] through a whole install and uninstall on the
// host, where the program is a shell script that writes its arguments down:
// started after the commit with its arguments split as the program sees
// them, its exit code logged, skipifsilent, never after a failed install;
// {tmp} made for the install and gone after; [UninstallRun] first at
// uninstall, and a tampered log starts nothing.
#include "installer/run_change.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "installer/install_io.h"
#include "installer/install_run.h"
#include "installer/run_undo.h"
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

// MARK.SH CODE ARG...: each argument on a line of MARKS beside it (a folder
// that exists gets " (a folder)"), whether the install's APP.EXE is there,
// then exits with CODE.
const char kScript[] =
    "#!/bin/sh\n"
    "code=$1; shift\n"
    "here=$(dirname \"$0\")\n"
    "{ echo \"run in $(pwd)\"\n"
    "  for a in \"$@\"; do\n"
    "    if [ -d \"$a\" ]; then echo \"$a (a folder)\"; else echo \"$a\"; fi\n"
    "  done\n"
    "  [ -e \"$here/../velkor app/APP.EXE\" ] && echo 'APP.EXE there'\n"
    "} >>\"$here/MARKS\"\n"
    "exit $code\n";

class RunChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInstallFault(-1);
    WriteDiskSet(scratch_.Path("set"), {{1, "root", "APP.EXE", "new app"}});
    std::string inf = scratch_.Path("set/DISK1/setup.inf");
    char message[kManifestMessageRoom];
    ASSERT_EQ(
        ReadSetupManifest(inf.c_str(), manifest_, message, sizeof message), 1);
    WriteFile(scratch_.Path("engine.exe"), "MZ the engine");
    strcpy(uninstall_.program, scratch_.Path("engine.exe").c_str());
    strcpy(uninstall_.title, ("Velkor " + scratch_.Path()).c_str());
    uninstall_.group[0] = uninstall_.startProgram[0] = '\0';
    uninstall_.noIcons = 1;
    UninstallKeyOf(uninstall_.title, key_, sizeof key_);
    fs::create_directories(scratch_.Path("windows"));
    WriteFile(Script(), kScript);
    chmod(Script().c_str(), 0755);
    fs::remove_all(Target());
  }
  void TearDown() override {
    SetInstallFault(-1);
    RemoveUninstallEntry(key_);
  }
  void ReadLines(const std::string& lines,
                 const InstallChoices* choices = nullptr) {
    sections_.runs.Clear();
    sections_.uninstallRuns.Clear();
    sections_.usesTmp = 0;
    char message[kSectionMessageRoom];
    ASSERT_TRUE(
        ReadSetupSectionsText(lines.data(), static_cast<uint32_t>(lines.size()),
                              &sections_, message, sizeof message, choices))
        << message;
  }
  // A blank in the target's name: {app} must reach the program as one
  // argument.
  std::string Target() { return scratch_.Path("velkor app"); }
  std::string Script() { return scratch_.Path("system/MARK.SH"); }
  std::string Marks() {
    std::string path = scratch_.Path("system/MARKS");
    return fs::exists(path) ? ReadFileBytes(path) : "";
  }
  InstallOutcome Install(RecordingObserver& observer, int silent = 0,
                         uint32_t components = 0) {
    InstallPlaces places;
    strcpy(places.target, Target().c_str());
    strcpy(places.systemFolder, scratch_.Path("system").c_str());
    places.ntFamily = 1;
    std::string windows = scratch_.Path("windows");
    ProductSections product = {&sections_, windows.c_str(), "", components,
                               silent};
    return RunInstall(manifest_, scratch_.Path("set/DISK1").c_str(), places,
                      observer, nullptr, &uninstall_, &product);
  }
  UninstallOutcome Uninstall(Report& report) {
    int left = -1;
    std::string program = Target() + "\\" + kUninstallProgram;
    std::string system = scratch_.Path("system");
    UninstallPlaces places = {system.c_str(), "", ""};
    return RunUninstall(Target().c_str(), program.c_str(), report, &left,
                        &places);
  }

  TestDirectory scratch_;
  RecordArray manifest_{sizeof(ManifestEntry)};
  SetupSections sections_;
  UninstallSetup uninstall_;
  char key_[kUninstallKeyMax + 1];
};

TEST_F(RunChangeTest, RunsAfterTheCopyWithItsArgumentsAndLogsTheExitCode) {
  ReadLines(
      "[Run]\n"
      "{sys}\\MARK.SH, 0 first {app} trailing\\\n"
      "{sys}\\MARK.SH, 3 second\n"
      "{sys}\\MARK.SH, 0 quiet, skipifsilent hidden\n"
      "{sys}\\MISSING.SH, 0\n");
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  EXPECT_EQ(Marks(), "run in " + scratch_.Path("system") + "\nfirst\n" +
                         Target() +
                         " (a folder)\ntrailing\\\nAPP.EXE there\n"
                         "run in " +
                         scratch_.Path("system") +
                         "\nsecond\nAPP.EXE there\n"
                         "run in " +
                         scratch_.Path("system") + "\nquiet\nAPP.EXE there\n");
  std::string log = observer.Log();
  std::string script = scratch_.Path("system") + "\\MARK.SH";
  EXPECT_NE(log.find("ran \"" + script + "\" 0 first \"" + Target() +
                     "\" trailing\\: exit code 0"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("setup.ini line 3: \"" + script +
                     "\" 3 second ended with exit code 3"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("setup.ini line 5: cannot start"), std::string::npos)
      << log;
  // They come last, once the install is in: nothing of theirs is recorded.
  EXPECT_LT(log.find("installed 1 files"), log.find("ran \""));
  std::string record = ReadFileBytes(Target() + "/" + kUninstallLogName);
  EXPECT_EQ(record.find("MARK.SH"), std::string::npos) << record;

  fs::remove(scratch_.Path("system/MARKS"));
  RecordingObserver silent;
  ASSERT_EQ(Install(silent, 1), kInstalled) << silent.Log();
  EXPECT_EQ(Marks().find("quiet"), std::string::npos) << Marks();
  EXPECT_NE(silent.Log().find("skipped " + script + ": a silent install"),
            std::string::npos)
      << silent.Log();
}

TEST_F(RunChangeTest, RunsOnlyTheLinesOfTheChosenComponents) {
  InstallChoices choices;
  memset(&choices, 0, sizeof choices);
  strcpy(choices.components[0].name, "main");
  strcpy(choices.components[1].name, "help");
  choices.componentCount = 2;
  ReadLines(
      "[Run]\n"
      "{sys}\\MARK.SH, 0 always\n"
      "{sys}\\MARK.SH, 0 help ; components: help\n",
      &choices);
  RecordingObserver main;
  ASSERT_EQ(Install(main, 0, 1), kInstalled) << main.Log();
  EXPECT_NE(Marks().find("always\n"), std::string::npos) << Marks();
  EXPECT_EQ(Marks().find("help\n"), std::string::npos) << Marks();
  RecordingObserver both;
  ASSERT_EQ(Install(both, 0, 3), kInstalled) << both.Log();
  EXPECT_NE(Marks().find("help\n"), std::string::npos) << Marks();
}

TEST_F(RunChangeTest, AFailedInstallRunsNothingAndRemovesItsTmp) {
  ReadLines("[Run]\n{sys}\\MARK.SH, 0 {tmp}\n");
  RecordingObserver good;
  ASSERT_EQ(Install(good), kInstalled) << good.Log();
  // {tmp} was there while the program ran, and is gone after.
  std::string log = good.Log();
  size_t at = log.find("made the temporary folder ");
  ASSERT_NE(at, std::string::npos) << log;
  std::string tmp = log.substr(at + 26, log.find('\n', at) - at - 26);
  EXPECT_NE(Marks().find(tmp + " (a folder)"), std::string::npos) << Marks();
  EXPECT_FALSE(fs::exists(tmp));
  EXPECT_NE(log.find("removed the temporary folder " + tmp), std::string::npos)
      << log;

  fs::remove(scratch_.Path("system/MARKS"));
  fs::remove_all(Target());
  SetInstallFault(0);
  RecordingObserver failing;
  ASSERT_EQ(Install(failing), kInstallFailed);
  SetInstallFault(-1);
  EXPECT_EQ(Marks(), "");
  at = failing.Log().find("made the temporary folder ");
  ASSERT_NE(at, std::string::npos) << failing.Log();
  tmp = failing.Log().substr(at + 26, failing.Log().find('\n', at) - at - 26);
  EXPECT_FALSE(fs::exists(tmp)) << tmp;
}

TEST_F(RunChangeTest, UninstallRunsFirstFromTheSealedLogOnly) {
  ReadLines("[UninstallRun]\n{sys}\\MARK.SH, 0 bye {tmp}, hidden\n");
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  EXPECT_EQ(Marks(), "");
  std::string record = ReadFileBytes(Target() + "/" + kUninstallLogName);
  std::string line = "uninstallrun=hidden,\"" + scratch_.Path("system") +
                     "\\MARK.SH\",0 bye \"{tmp}\"\r\n";
  EXPECT_NE(record.find(line), std::string::npos) << record;

  // A line changed by hand breaks the seal: nothing starts.
  std::string tampered = record;
  tampered.replace(tampered.find(" bye "), 5, " BYE ");
  WriteFile(Target() + "/" + kUninstallLogName, tampered);
  Report refused;
  EXPECT_EQ(Uninstall(refused), kUninstallFailed);
  EXPECT_EQ(Marks(), "") << refused.log;
  WriteFile(Target() + "/" + kUninstallLogName, record);

  // The program runs before the files go, with a {tmp} of the uninstall's.
  Report report;
  ASSERT_EQ(Uninstall(report), kUninstalled) << report.log;
  std::string marks = Marks();
  EXPECT_NE(marks.find("bye\n"), std::string::npos) << marks;
  EXPECT_NE(marks.find(" (a folder)\nAPP.EXE there\n"), std::string::npos)
      << marks;
  EXPECT_FALSE(fs::exists(Target() + "/APP.EXE"));
  size_t at = report.log.find("made the temporary folder ");
  ASSERT_NE(at, std::string::npos) << report.log;
  std::string tmp =
      report.log.substr(at + 26, report.log.find('\n', at) - at - 26);
  EXPECT_NE(marks.find(tmp + " (a folder)"), std::string::npos) << marks;
  EXPECT_FALSE(fs::exists(tmp));
}

TEST_F(RunChangeTest, RefusesProgramsOutsideTheInstallsFolders) {
  // At install, before anything changes.
  ReadLines("[UninstallRun]\n{src}\\SETUP.EXE, /u\n");
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstallFailed);
  EXPECT_NE(observer.Log().find("setup.ini line 2: "), std::string::npos)
      << observer.Log();
  EXPECT_FALSE(fs::exists(Target()));
  // At uninstall, whatever a log says.
  UninstallEntry entry;
  memset(&entry, 0, sizeof entry);
  std::string elsewhere = scratch_.Path("elsewhere/X.SH");
  std::string climbing = Target() + "\\..\\system\\MARK.SH";
  std::string system = scratch_.Path("system");
  UninstallRunPlaces places = {Target().c_str(), system.c_str(), "", ""};
  for (const std::string& program : {elsewhere, climbing}) {
    strcpy(entry.path, program.c_str());
    char text[kPathRoom * 3];
    EXPECT_EQ(StartUninstallProgram(entry, places, text, sizeof text),
              Reversal::kKept);
    EXPECT_NE(std::string(text).find("not started"), std::string::npos) << text;
  }
  EXPECT_EQ(Marks(), "");
}

}  // namespace
