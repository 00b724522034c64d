#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/directories.h"
#include "platform/instance_lock.h"
#include "platform/name_lookup.h"
#include "platform/path_room.h"
#include "platform/program_start.h"
#include "platform/programs.h"
#include "platform/threads.h"
#include "tests/support/test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
const char kListSeparator = ';';
#else
const char kListSeparator = ':';
#endif

std::string OwnDirectory() {
  char own[kPathRoom];
  EXPECT_EQ(OwnProgramPath(own, sizeof own), 1);
  std::string path(own);
  return path.substr(0, path.find_last_of("\\/"));
}

std::string ProbePath() {
  return OwnDirectory() + kPathSeparator + "platform_probe" + kProgramSuffix;
}

void SetSearchPath(const std::string& value) {
#ifdef _WIN32
  _putenv_s("PATH", value.empty() ? ";" : value.c_str());
#else
  setenv("PATH", value.c_str(), 1);
#endif
}

// Puts PATH back as it was when the test ends.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    savedPath = path ? path : "";
  }
  void TearDown() override { SetSearchPath(savedPath); }
  int Run(std::vector<std::string> arguments, const char* input = nullptr,
          const char* output = nullptr, const char* error = nullptr,
          uint32_t* status = nullptr) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);
    uint32_t ignored;
    return RunProgram(argv.data(), input, output, error,
                      status ? status : &ignored);
  }
  std::string savedPath;
  TestDirectory dir;
};

TEST_F(ProgramTest, ArgumentsReachTheProgramUnchangedAndNothingElseRuns) {
  const std::vector<std::string> arguments = {
      "plain",
      "two words",
      "",
      " ",
      "tab\there",
      "say \"hi\"",
      "\"",
      "\"\"",
      "\\",
      "trailing\\",
      "trailing two\\\\",
      "back\\\"slash quote",
      "a\\\\b\\c",
      "semi;colon",
      "& echo x > pwned",
      "| echo y > pwned",
      "x && echo z > pwned",
      "$(touch pwned)",
      "`touch pwned`",
      "%PATH%",
      "^caret^ ^& echo w > pwned",
      "* ?.txt",
      "*",
      "'single quoted'",
      "line\nbreak",
      "caf\xE9 \xC3\xA9 \xFF",
  };
  ASSERT_EQ(ChangeWorkingDirectory(dir.Path().c_str()), 1);
  std::vector<std::string> argv = {ProbePath(), "echo", "received.bin"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  uint32_t status = 99;
  ASSERT_EQ(Run(argv, nullptr, nullptr, nullptr, &status), 1);
  EXPECT_EQ(status, 0u);

  std::string expected;
  for (const std::string& argument : arguments) {
    expected += argument;
    expected += '\0';
  }
  std::string received = dir.Read("received.bin");
  EXPECT_TRUE(received == expected) << "received: " << received;
  // No shell came in between to make a file of its own.
  EXPECT_EQ(Names(dir.Root()), (std::vector<std::string>{"received.bin"}));
}

TEST_F(ProgramTest, StandardStreamsGoToTheNamedFiles) {
  uint32_t status = 99;
  dir.Write("both.txt", "an earlier and much longer content");
  // Output and error in one file, also when spelled in two cases.
  ASSERT_EQ(Run({ProbePath(), "streams"}, nullptr, dir.Path("both.txt").c_str(),
                dir.Path("BOTH.TXT").c_str(), &status),
            1);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(dir.Read("both.txt"), "out1err1out2");

  ASSERT_EQ(Run({ProbePath(), "streams"}, nullptr, dir.Path("out.txt").c_str(),
                dir.Path("err.txt").c_str()),
            1);
  EXPECT_EQ(dir.Read("out.txt"), "out1out2");
  EXPECT_EQ(dir.Read("err.txt"), "err1");

  // The beep never writes into either stream.
  ASSERT_EQ(Run({ProbePath(), "beep"}, nullptr, dir.Path("out.txt").c_str(),
                dir.Path("err.txt").c_str()),
            1);
  EXPECT_EQ(dir.Read("out.txt"), "");
  EXPECT_EQ(dir.Read("err.txt"), "");

  // A read-only output file is not overwritten, and nothing runs.
  dir.Write("locked.txt", "keep");
  fs::permissions(dir.Path("locked.txt"), fs::perms::owner_write,
                  fs::perm_options::remove);
  ASSERT_EQ(Run({ProbePath(), "streams"}, nullptr, dir.Path("out.txt").c_str(),
                dir.Path("locked.txt").c_str()),
            0);
  EXPECT_EQ(dir.Read("locked.txt"), "keep");

  ASSERT_EQ(Run({ProbePath(), "keys"}, dir.Path("missing").c_str(),
                dir.Path("keys.txt").c_str()),
            0);
  EXPECT_FALSE(dir.Exists("keys.txt") && !dir.Read("keys.txt").empty());
}

TEST_F(ProgramTest, ReadOneKeyTakesOneByteOfInputAndStopsAtItsEnd) {
  struct Case {
    std::string input;
    std::string keys;
  } cases[] = {
      {"xy", "120 121"},
      {"\n", "10 -1"},
      {"", "-1 -1"},
      {"\xFF", "255 -1"},
  };
  for (const Case& c : cases) {
    dir.Write("input.bin", c.input);
    ASSERT_EQ(Run({ProbePath(), "keys"}, dir.Path("input.bin").c_str(),
                  dir.Path("keys.txt").c_str()),
              1);
    EXPECT_EQ(dir.Read("keys.txt"), c.keys) << c.input;
  }
}

#ifndef _WIN32
// On a terminal: one key at a time, no echo, Enter as 13, and the terminal's
// settings put back afterwards.
TEST_F(ProgramTest, ReadOneKeyReadsATerminalKeyByKey) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminal here";
  }
  std::string terminal = ptsname(master);
  int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  struct termios before;
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ICANON);

  // Types once the program has put the terminal into raw mode, so that the
  // keys meet its settings, not the line editor's.
  std::thread typist([&] {
    for (int i = 0; i < 1000; ++i) {
      struct termios now;
      if (tcgetattr(slave, &now) == 0 && !(now.c_lflag & ICANON)) {
        ssize_t written = write(master, "\r\x03", 2);
        (void)written;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ssize_t written = write(master, "\x04\x04", 2);  // give up: end the input
    (void)written;
  });
  int ran = Run({ProbePath(), "keys"}, terminal.c_str(),
                dir.Path("keys.txt").c_str());
  typist.join();
  ASSERT_EQ(ran, 1);
  EXPECT_EQ(dir.Read("keys.txt"), "13 3");  // Enter, then Ctrl+C

  struct termios after;
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  // Nothing was echoed back to the terminal.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  char echoed[16];
  EXPECT_LE(read(master, echoed, sizeof echoed), 0);
  close(slave);
  close(master);
}
#endif

TEST_F(ProgramTest, ExitStatusComesBackAndMissingProgramsFail) {
  uint32_t status = 99;
  ASSERT_EQ(Run({ProbePath(), "exit", "7"}, nullptr, nullptr, nullptr, &status),
            1);
  EXPECT_EQ(status, 7u);
  ASSERT_EQ(Run({ProbePath(), "exit", "0"}, nullptr, nullptr, nullptr, &status),
            1);
  EXPECT_EQ(status, 0u);
  int signal = 99;
  std::string probe = ProbePath();
  std::vector<const char*> argv{probe.c_str(), "exit", "5", nullptr};
  ASSERT_EQ(
      RunProgram(argv.data(), nullptr, nullptr, nullptr, &status, &signal), 1);
  EXPECT_EQ(status, 5u);
  EXPECT_EQ(signal, 0);
#ifndef _WIN32
  // A program ended by a signal: the status as shells give it, and the signal.
  argv = {probe.c_str(), "killed", nullptr};
  ASSERT_EQ(
      RunProgram(argv.data(), nullptr, nullptr, nullptr, &status, &signal), 1);
  EXPECT_EQ(status, 128u + 9u);
  EXPECT_EQ(signal, 9);
#endif
  // Not started: the output file named is not even made.
  EXPECT_EQ(
      Run({dir.Path("no-such-program")}, nullptr, dir.Path("out.txt").c_str()),
      0);
  EXPECT_EQ(
      Run({"no-such-program-anywhere"}, nullptr, dir.Path("out.txt").c_str()),
      0);
  EXPECT_FALSE(dir.Exists("out.txt"));
#ifndef _WIN32
  // A file that may be run but holds no program: the start fails, and the
  // next start is not disturbed by it.
  dir.Write("no-program", "plain text\n");
  fs::permissions(dir.Path("no-program"), fs::perms::owner_all);
  EXPECT_EQ(Run({dir.Path("no-program")}), 0);
  ASSERT_EQ(Run({ProbePath(), "exit", "3"}, nullptr, nullptr, nullptr, &status),
            1);
  EXPECT_EQ(status, 3u);
#endif
}

// Programs started and watched on threads of their own, several at once:
// those still running are ended from another thread while being watched,
// and each end is then read as usual. The names each got its own output.
struct Watched {
  std::string probe, seconds, output;
  StartedProgram* program = nullptr;
  ThreadSemaphore* started = nullptr;
  PlatformThread* thread = nullptr;
};

void StartAndWatch(void* context) {
  Watched* watched = static_cast<Watched*>(context);
  const char* argv[] = {watched->probe.c_str(), "sleep",
                        watched->seconds.c_str(), nullptr};
  watched->program =
      StartProgram(argv, nullptr, watched->output.c_str(), nullptr);
  PostThreadSemaphore(watched->started);
  if (watched->program) WatchProgram(watched->program);
}

TEST_F(ProgramTest, ProgramsWatchedOnThreadsCanBeEndedFromAnother) {
  Watched watched[4];
  for (int k = 0; k < 4; ++k) {
    watched[k].probe = ProbePath();
    // One ends by itself at once; the others would run for a minute.
    watched[k].seconds = k == 0 ? "0" : "60";
    watched[k].output = dir.Path("out" + std::to_string(k) + ".txt");
    watched[k].started = CreateThreadSemaphore();
    ASSERT_NE(watched[k].started, nullptr);
    watched[k].thread = StartThread(StartAndWatch, &watched[k]);
    ASSERT_NE(watched[k].thread, nullptr);
  }
  for (Watched& one : watched) WaitThreadSemaphore(one.started);
  JoinThread(watched[0].thread);
  for (int k = 1; k < 4; ++k) {
    ASSERT_NE(watched[k].program, nullptr);
    StopProgram(watched[k].program);
  }
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    if (k > 0) JoinThread(watched[k].thread);
    ASSERT_NE(watched[k].program, nullptr);
    uint32_t status = 99;
    int signal = 99;
    ASSERT_EQ(WaitForProgram(watched[k].program, &status, &signal), 1);
#ifdef _WIN32
    EXPECT_EQ(status, k == 0 ? 0u : 1u);
#else
    EXPECT_EQ(signal, k == 0 ? 0 : 9);
#endif
    EXPECT_TRUE(dir.Exists("out" + std::to_string(k) + ".txt"));
    DestroyThreadSemaphore(watched[k].started);
  }
}

TEST_F(ProgramTest, BareNamesAreFoundOnTheSearchPathAlone) {
  std::string probeDirectory = OwnDirectory();
  char found[kPathRoom];
  SetSearchPath(dir.Path() + kListSeparator + probeDirectory);
  ASSERT_EQ(FindProgramOnSearchPath("platform_probe", found, sizeof found), 1);
  EXPECT_TRUE(fs::equivalent(found, ProbePath())) << found;
  uint32_t length = static_cast<uint32_t>(std::strlen(found));
  EXPECT_EQ(FindProgramOnSearchPath("platform_probe", found, length), 0);
  uint32_t status = 0;
  ASSERT_EQ(
      Run({"platform_probe", "exit", "3"}, nullptr, nullptr, nullptr, &status),
      1);
  EXPECT_EQ(status, 3u);

  // Neither the working directory nor the program's own directory counts,
  // not even through an empty or relative entry.
  ASSERT_EQ(ChangeWorkingDirectory(probeDirectory.c_str()), 1);
  for (std::string searchPath : {dir.Path(), std::string("."), std::string(""),
                                 std::string(1, kListSeparator) + dir.Path()}) {
    SetSearchPath(searchPath);
    EXPECT_EQ(FindProgramOnSearchPath("platform_probe", found, sizeof found), 0)
        << searchPath;
    EXPECT_EQ(Run({"platform_probe", "exit", "3"}), 0) << searchPath;
  }
  EXPECT_EQ(FindProgramOnSearchPath(ProbePath().c_str(), found, sizeof found),
            0);
}

// The lock of a directory keeps out every other process while it is held,
// and goes with the process that held it.
TEST_F(ProgramTest, ADirectoryLockKeepsOutOtherProcessesUntilItsHolderEnds) {
  dir.MakeDirectory("held");
  dir.MakeDirectory("free");
  LockHandle lock;
  ASSERT_EQ(LockDirectory(dir.Path("held").c_str(), &lock), LockResult::kTaken);
  uint32_t status = 99;
  ASSERT_EQ(Run({ProbePath(), "lock", dir.Path("held")}, nullptr, nullptr,
                nullptr, &status),
            1);
  EXPECT_EQ(status, 1u) << "a second process got a held lock";
  // Each probe's lock ended with its process, so the next one gets it too.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Run({ProbePath(), "lock", dir.Path("free")}, nullptr, nullptr,
                  nullptr, &status),
              1);
    EXPECT_EQ(status, 0u) << "round " << i;
  }
  UnlockDirectory(lock);
  ASSERT_EQ(Run({ProbePath(), "lock", dir.Path("held")}, nullptr, nullptr,
                nullptr, &status),
            1);
  EXPECT_EQ(status, 0u) << "the lock stayed after it was let go";
  // Nothing of the lock stays behind in the directory.
  EXPECT_TRUE(fs::is_empty(dir.Path("held")));
}

TEST_F(ProgramTest, OwnProgramPathNamesThisProgram) {
  char own[kPathRoom];
  ASSERT_EQ(OwnProgramPath(own, sizeof own), 1);
  EXPECT_TRUE(fs::is_regular_file(own)) << own;
  EXPECT_EQ(fs::path(own).stem().string(), "platform_test");
  EXPECT_EQ(OwnProgramPath(own, static_cast<uint32_t>(std::strlen(own))), 0);
  EXPECT_EQ(StartFramework(), 1);
}

}  // namespace
