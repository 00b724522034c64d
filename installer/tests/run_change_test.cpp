// [Run] and [UninstallRun] through a whole install and uninstall on the
// host, where the program is a shell script that writes its arguments down:
// started after the commit with its arguments split as the program sees
// them, its exit code logged, skipifsilent, only the chosen components'
// lines, never by an install that fails at any step; {tmp} made for the
// install and gone after, whatever the outcome; [UninstallRun] first at
// uninstall, and a log changed by hand starts nothing.
#include "installer/run_change.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "installer/run_undo.h"
#include "installer/tests/section_install_fixture.h"

namespace fs = std::filesystem;

namespace {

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
    "  [ -e \"$here/../velkor/APP.EXE\" ] && echo 'APP.EXE there'\n"
    "} >>\"$here/MARKS\"\n"
    "exit $code\n";

class RunChangeTest : public SectionInstallTest {
 protected:
  void SetUp() override {
    PrepareInstall({{1, "root", "APP.EXE", "new app"}}, "");
    WriteFile(Script(), kScript);
    chmod(Script().c_str(), 0755);
    fs::remove_all(Target());
    // A blank in {tmp}: a word with it reaches the program as one argument.
    fs::create_directories(Temp());
    setenv("TMPDIR", Temp().c_str(), 1);
  }
  void TearDown() override {
    SectionInstallTest::TearDown();
    unsetenv("TMPDIR");
  }
  void PutBack() override {
    TearDown();
    fs::remove_all(Target());
    fs::remove(scratch_.Path("system/MARKS"));
    const std::string lines = lines_;
    SetUp();
    ReadLines(lines);
  }
  void Read(const std::string& lines) {
    lines_ = lines;
    ReadLines(lines);
  }
  // What the programs wrote, and every temporary folder left.
  std::string Snapshot() override {
    std::string text = Marks();
    for (const auto& item : fs::directory_iterator(Temp())) {
      text += "left: " + item.path().string() + "\n";
    }
    return text;
  }
  std::string Script() { return scratch_.Path("system/MARK.SH"); }
  std::string Temp() { return scratch_.Path("temp dir"); }
  std::string Marks() {
    std::string path = scratch_.Path("system/MARKS");
    return fs::exists(path) ? ReadFileBytes(path) : "";
  }
  // The folder a log names after "made the temporary folder ".
  static std::string TmpOf(const std::string& log) {
    size_t at = log.find("made the temporary folder ");
    if (at == std::string::npos) return "";
    at += 26;
    return log.substr(at, log.find('\n', at) - at);
  }

  std::string lines_;
};

TEST_F(RunChangeTest, RunsAfterTheCopyWithItsArgumentsAndLogsTheExitCode) {
  Read(
      "[Run]\n"
      "{sys}\\MARK.SH, 0 first {tmp} trailing\\\n"
      "{sys}\\MARK.SH, 3 second\n"
      "{sys}\\MARK.SH, 0 quiet, skipifsilent hidden\n"
      "{sys}\\MISSING.SH, 0\n");
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  std::string log = observer.Log();
  std::string tmp = TmpOf(log);
  ASSERT_NE(tmp, "") << log;
  std::string ran = "run in " + scratch_.Path("system") + "\n";
  EXPECT_EQ(Marks(), ran + "first\n" + tmp + " (a folder)\ntrailing\\\n" +
                         "APP.EXE there\n" + ran + "second\nAPP.EXE there\n" +
                         ran + "quiet\nAPP.EXE there\n");
  std::string script = scratch_.Path("system") + "\\MARK.SH";
  EXPECT_NE(log.find("ran \"" + script + "\" 0 first \"" + tmp +
                     "\" trailing\\: exit code 0"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("setup.ini line 3: \"" + script +
                     "\" 3 second ended with exit code 3"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("setup.ini line 5: cannot start"), std::string::npos)
      << log;
  // They come last, once the install is in: nothing of theirs is recorded,
  // and {tmp} goes after them.
  EXPECT_LT(log.find("installed 1 files"), log.find("ran \""));
  EXPECT_NE(log.find("removed the temporary folder " + tmp), std::string::npos)
      << log;
  EXPECT_FALSE(fs::exists(tmp));
  std::string record = ReadFileBytes(Target() + "/" + kUninstallLogName);
  EXPECT_EQ(record.find("MARK.SH"), std::string::npos) << record;

  fs::remove(scratch_.Path("system/MARKS"));
  silent_ = 1;
  RecordingObserver silent;
  ASSERT_EQ(Install(silent), kInstalled) << silent.Log();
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
  const char lines[] =
      "[Run]\n"
      "{sys}\\MARK.SH, 0 always\n"
      "{sys}\\MARK.SH, 0 help ; components: help\n";
  sections_.emplace();
  char message[kSectionMessageRoom];
  ASSERT_TRUE(ReadSetupSectionsText(lines, sizeof lines - 1, &*sections_,
                                    message, sizeof message, &choices))
      << message;
  components_ = 1;  // main
  RecordingObserver main;
  ASSERT_EQ(Install(main), kInstalled) << main.Log();
  EXPECT_NE(Marks().find("always\n"), std::string::npos) << Marks();
  EXPECT_EQ(Marks().find("help\n"), std::string::npos) << Marks();
  components_ = 3;  // main and help
  RecordingObserver both;
  ASSERT_EQ(Install(both), kInstalled) << both.Log();
  EXPECT_NE(Marks().find("help\n"), std::string::npos) << Marks();
}

TEST_F(RunChangeTest, AnInstallThatFailsAtAnyStepRunsNothingAndLeavesNoTmp) {
  Read("[Run]\n{sys}\\MARK.SH, 0 {tmp}\n");
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(true, false));
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(true, true));
}

TEST_F(RunChangeTest, UninstallRunsFirstFromTheSealedLogOnly) {
  Read("[UninstallRun]\n{sys}\\MARK.SH, 0 bye {tmp}, hidden\n");
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  EXPECT_EQ(Marks(), "");
  EXPECT_EQ(TmpOf(observer.Log()), "") << observer.Log();
  std::string record = ReadFileBytes(Target() + "/" + kUninstallLogName);
  std::string line = "uninstallrun=hidden,\"" + scratch_.Path("system") +
                     "\\MARK.SH\",0 bye \"{tmp}\"\r\n";
  EXPECT_NE(record.find(line), std::string::npos) << record;

  std::string system = scratch_.Path("system");
  UninstallPlaces places = {system.c_str(), "", ""};
  // A line changed by hand breaks the seal: nothing starts.
  std::string tampered = record;
  tampered.replace(tampered.find(" bye "), 5, " BYE ");
  WriteFile(Target() + "/" + kUninstallLogName, tampered);
  UninstallReport refused;
  EXPECT_EQ(Uninstall(refused, &places), kUninstallFailed);
  EXPECT_EQ(Marks(), "") << refused.log;
  WriteFile(Target() + "/" + kUninstallLogName, record);

  // The program runs before the files go, with a {tmp} of the uninstall's.
  UninstallReport report;
  ASSERT_EQ(Uninstall(report, &places), kUninstalled) << report.log;
  std::string tmp = TmpOf(report.log);
  ASSERT_NE(tmp, "") << report.log;
  EXPECT_EQ(Marks(), "run in " + system + "\nbye\n" + tmp +
                         " (a folder)\nAPP.EXE there\n");
  EXPECT_FALSE(fs::exists(Target() + "/APP.EXE"));
  EXPECT_FALSE(fs::exists(tmp));
}

TEST_F(RunChangeTest, RefusesProgramsOutsideTheInstallsFolders) {
  // At install, before anything changes.
  Read("[UninstallRun]\n{src}\\SETUP.EXE, /u\n");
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
