// End-to-end: diskloom under faults (a full disk, failing or killed
// compressors, unreadable or oversized library files, two runs in one base
// directory). Every failure ends with its message and a non-zero status, and
// no file on any disk differs from what a sound build would have put there.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "builder/tests/builder_fixture.h"
#include "platform/programs.h"

namespace fs = std::filesystem;

namespace {

class FaultTest : public BuilderTest {
 public:
  // What the table's cases prepare with.
  using BuilderTest::Compressed;
  using BuilderTest::IsPosixHost;
  using BuilderTest::MakeHostLink;
  using BuilderTest::MountSmallBase;
  using BuilderTest::Path;
  using BuilderTest::Staging;
  using BuilderTest::WriteFile;
  using BuilderTest::WriteFileOfSize;
  using BuilderTest::WriteInstallLibrary;

  void TearDown() override {
#ifdef _WIN32
    if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
#endif
    BuilderTest::TearDown();
  }

  // Makes a file of the base directory impossible to read for diskloom: no
  // read permission (or, for root, whom that does not stop, a name that is
  // no plain file), or on Windows held open without sharing.
  void MakeUnreadable(const std::string& relative) {
#ifdef _WIN32
    held_ = CreateFileA(Path(relative).c_str(), GENERIC_READ, 0, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held_, INVALID_HANDLE_VALUE);
#else
    if (geteuid() == 0) {
      fs::remove(Path(relative));
      fs::create_symlink("/nonexistent-diskloom-source", Path(relative));
    } else {
      fs::permissions(Path(relative), fs::perms::all, fs::perm_options::remove);
    }
#endif
  }

 protected:
  // What a failed build must leave: its message last, no "O.K", a non-zero
  // status, no staging file, and only sound files on the disks. A message
  // that ends in ": " is followed by the system's text for the cause.
  void ExpectFailure(const BuildRun& run, const std::string& message,
                     const std::vector<std::string>& skip = {}) {
    EXPECT_EQ(run.status, 1u);
    ASSERT_GE(run.output.size(), Prompt().size()) << run.output;
    size_t error = run.output.rfind(Error(""));
    size_t prompt = run.output.size() - Prompt().size();
    ASSERT_NE(error, std::string::npos) << run.output;
    ASSERT_EQ(run.output.substr(prompt), Prompt()) << run.output;
    std::string text = run.output.substr(error + Error("").size(),
                                         prompt - error - Error("").size());
    if (message.size() >= 2 && message.substr(message.size() - 2) == ": ") {
      EXPECT_EQ(text.substr(0, message.size()), message);
      EXPECT_GT(text.size(), message.size()) << "no cause: " << text;
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    } else {
      EXPECT_EQ(text, message);
    }
    EXPECT_EQ(run.output.find("O.K"), std::string::npos) << run.output;
    EXPECT_FALSE(Exists("TEMP/imsi.zip"));
    ExpectSoundDisks(skip);
  }

#ifdef _WIN32
  HANDLE held_ = INVALID_HANDLE_VALUE;
#endif
};

// One fault: how the base directory is prepared (a reason to skip when the
// fixture cannot be made here), the options, and the message that ends the
// build.
struct FaultCase {
  const char* name;
  std::function<std::string(FaultTest*)> prepare;
  std::vector<std::string> arguments;
  std::function<std::string(FaultTest*)> message;
  std::vector<std::string> unsound = {};  // placed files not to compare
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class FaultCaseTest : public FaultTest,
                      public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultCaseTest, StopsWithItsMessageAndNothingDamagedOnTheDisks) {
  const FaultCase& c = GetParam();
  std::string skip = c.prepare(this);
  if (!skip.empty()) GTEST_SKIP() << skip;
  BuildRun run = Run(c.arguments);
  ExpectFailure(run, c.message(this), c.unsound);
  EXPECT_FALSE(Exists("DISK1/setup.inf"));
}

std::string Ready(FaultTest* t) {
  t->WriteInstallLibrary();
  t->WriteFileOfSize("root/APP.EXE", 3000);
  t->WriteFileOfSize("root/doc/README.TXT", 2000);
  return "";
}

std::string CompressorFailure(const std::string& file, const char* how) {
  return "compress failed for " + file + " (" + how + ")";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultCaseTest,
    ::testing::Values(
        FaultCase{"DiskFillsDuringALibraryCopy",
                  [](FaultTest* t) {
                    // Room for the library and about half of its copy.
                    std::string skip = t->MountSmallBase(1800000);
                    if (!skip.empty()) return skip;
                    Ready(t);
                    t->WriteFileOfSize("setup/BIG.LIB", 1200000);
                    return std::string();
                  },
                  {},
                  [](FaultTest* t) {
                    return "Can't copy " + t->Path("setup/BIG.LIB") + " to " +
                           t->Path("disk1") + ": ";
                  }},
        FaultCase{"DiskFillsDuringACompression",
                  [](FaultTest* t) {
                    // The sources fill most of it: about 60 KB stay free.
                    std::string skip = t->MountSmallBase(700000);
                    if (!skip.empty()) return skip;
                    Ready(t);
                    t->WriteFileOfSize("root/doc/DATA.DAT", 600000);
                    return std::string();
                  },
                  {},
                  [](FaultTest*) {
                    return CompressorFailure("DATA.DAT", "exit status 1");
                  }},
        FaultCase{"AnUnreadableLibraryFile",
                  [](FaultTest* t) {
                    Ready(t);
                    t->WriteFileOfSize("setup/_install.ovr", 5000);
                    t->MakeUnreadable("setup/_install.ovr");
                    return std::string();
                  },
                  {},
                  [](FaultTest* t) {
                    return "Can't copy " + t->Path("setup/_install.ovr") +
                           " to " + t->Path("disk1") + ": ";
                  }},
        FaultCase{"ACompressorThatFailsAfterWritingHalf",
                  [](FaultTest* t) {
                    Ready(t);
                    t->Compressed("README.TXT", "half");
                    return std::string();
                  },
                  {},
                  [](FaultTest*) {
                    return CompressorFailure("README.TXT", "exit status 1");
                  }},
        FaultCase{"ACompressorKilledBySignal",
                  [](FaultTest* t) {
                    Ready(t);
                    t->Compressed("APP.EXE", "killed");
                    return std::string();
                  },
                  {},
                  [](FaultTest*) {
#ifdef _WIN32
                    // Without signals, the test compressor aborts.
                    return CompressorFailure("APP.EXE", "exit status 3");
#else
                    return CompressorFailure("APP.EXE", "ended by signal 9");
#endif
                  }},
        // What a disk gets must be the compressor's own file.
        FaultCase{"ACompressorThatLeavesALink",
                  [](FaultTest* t) {
                    if (!t->IsPosixHost())
                      return std::string("the test compressor links on POSIX");
                    Ready(t);
                    t->Compressed("README.TXT", "link");
                    return std::string();
                  },
                  {},
                  [](FaultTest* t) {
                    return CompressorFailure(
                        "README.TXT",
                        ("it left " + t->Staging() + " as a link, not a file")
                            .c_str());
                  }},
        // Links are followed, but one back to a folder that holds it would
        // be walked for ever.
        FaultCase{"ALinkToItsOwnFolder",
                  [](FaultTest* t) {
                    // Under Wine the test's own walks of the tree would
                    // follow the link for ever.
                    if (!t->IsPosixHost())
                      return std::string("links are followed under Wine");
                    Ready(t);
                    if (!t->MakeHostLink("root/LOOP", "."))
                      return std::string("no links here");
                    return std::string();
                  },
                  {},
                  [](FaultTest* t) {
                    return t->Path("root/LOOP") + " is a link to " +
                           t->Path("root") +
                           ", a folder that holds it: the walk would never end";
                  }},
        FaultCase{"ALinkToAFolderFurtherUp",
                  [](FaultTest* t) {
                    // Under Wine the test's own walks of the tree would
                    // follow the link for ever.
                    if (!t->IsPosixHost())
                      return std::string("links are followed under Wine");
                    Ready(t);
                    if (!t->MakeHostLink("root/doc/UP", ".."))
                      return std::string("no links here");
                    return std::string();
                  },
                  {},
                  [](FaultTest* t) {
                    return t->Path("root/doc/UP") + " is a link to " +
                           t->Path("root") +
                           ", a folder that holds it: the walk would never end";
                  }},
        FaultCase{"APictureCompressionThatFails",
                  [](FaultTest* t) {
                    Ready(t);
                    t->WriteFileOfSize("BACK/BACK1.PCX", 700);
                    t->Compressed("BACK1.PCX", "half");
                    return std::string();
                  },
                  {},
                  [](FaultTest* t) {
                    return CompressorFailure(t->Path("BACK/BACK1.PCX"),
                                             "exit status 1");
                  }},
        FaultCase{"ALibraryFileOf4GiBOrMore",
                  [](FaultTest* t) {
                    Ready(t);
                    t->WriteFile("setup/HUGE.LIB", "");
                    std::error_code error;
                    fs::resize_file(t->Path("setup/HUGE.LIB"),
                                    (uint64_t(1) << 32) + 10, error);
                    if (error)
                      return "no sparse 4 GiB file here: " + error.message();
                    return std::string();
                  },
                  {},
                  [](FaultTest* t) {
                    return t->Path("setup/HUGE.LIB") +
                           " holds 4294967306 bytes: an install library file "
                           "must be smaller than 4 GiB";
                  }},
        FaultCase{"AnInstallLibraryLargerThanADisk",
                  [](FaultTest* t) {
                    Ready(t);
                    t->WriteFileOfSize("setup/BIG.LIB", 1200000);
                    return std::string();
                  },
                  {"SIZE=1200"},
                  [](FaultTest*) {
                    return std::string(
                        "The install library holds 1201300 bytes, more than "
                        "one disk holds (1200000 bytes at SIZE=1200)");
                  }},
        FaultCase{"AWorkDirectoryThatIsAFile",
                  [](FaultTest* t) {
                    Ready(t);
                    t->WriteFile("TEMP", "not a directory");
                    return std::string();
                  },
                  {},
                  [](FaultTest* t) {
                    return t->Path("TEMP") +
                           " is a file, not a directory: the work directory "
                           "can't be made";
                  }},
        FaultCase{"ASetupInfThatCannotBeWritten",
                  [](FaultTest* t) {
                    std::string skip = t->MountSmallBase(400000);
                    if (!skip.empty()) return skip;
                    t->WriteInstallLibrary();
                    t->WriteFileOfSize("root/FILLER.DAT", 10);
                    t->Compressed("FILLER.DAT", "fill");
                    return std::string();
                  },
                  {"SIZE=100000"},
                  [](FaultTest* t) {
                    return "Can't write file (" + t->Path("DISK1/setup.inf") +
                           ")";
                  },
                  {"DISK1/root/FILLER.DAT"}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
      return std::string(info.param.name);
    });

// The oversized library stops the build before anything is compressed, and
// before the old disks are removed.
TEST_F(FaultTest, AnOversizedLibraryStopsBeforeAnythingIsCompressed) {
  Ready(this);
  WriteFileOfSize("setup/BIG.LIB", 1400001 - kInstallLibraryBytes);
  WriteFileOfSize("BACK/BACK1.PCX", 100);
  WriteFile("DISK2/OLD.TXT", "old");
  BuildRun run = Run({});
  EXPECT_EQ(run.output,
            Banner() + DiskSize(1400) +
                Error("The install library holds 1400001 bytes, more than one "
                      "disk holds (1400000 bytes at SIZE=1400)") +
                Prompt());
  EXPECT_EQ(run.status, 1u);
  EXPECT_TRUE(CompressorLog().empty());
  EXPECT_EQ(ReadFile("DISK2/OLD.TXT"), "old");
  EXPECT_FALSE(Exists("DISK1"));
}

// A library of exactly one disk is fine, as is a library file that is large
// but below 4 GiB.
TEST_F(FaultTest, ALibraryOfExactlyOneDiskIsBuilt) {
  Ready(this);
  WriteFileOfSize("setup/BIG.LIB", 1200000 - kInstallLibraryBytes);
  BuildRun run = Run({"SIZE=1200"});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_NE(run.output.find("\nDisk1 Size = 1200000"), std::string::npos)
      << run.output;
  ExpectSoundDisks();
}

// A second diskloom in the same base directory stops at once while the first
// builds, and touches nothing of it.
TEST_F(FaultTest, ASecondRunInTheSameBaseStopsAtOnce) {
  Ready(this);
  Compressed("APP.EXE", "slow");
  Background first = StartInBackground({});
  ASSERT_TRUE(WaitForSlowCompressions(1));

  BuildRun second = Run({});
  EXPECT_EQ(second.output, Banner() + DiskSize(1400) +
                               Error("Another diskloom is building in " +
                                     Path("") + "; wait until it has ended") +
                               Prompt());
  EXPECT_EQ(second.status, 1u);

  ReleaseSlowCompressions(true);
  BuildRun done = FinishInBackground(&first);
  EXPECT_EQ(done.status, 0u) << done.output;
  EXPECT_NE(done.output.find("O.K total 1 disk maked."), std::string::npos)
      << done.output;
  ExpectSoundDisks();
  EXPECT_EQ(Entries("DISK1/root"),
            (std::vector<std::string>{"APP.EXE", "doc"}));
}

// A run killed during a compression leaves no compressor behind: the next
// run, started at once, never places what the killed run's compressor would
// have written.
TEST_F(FaultTest, AKilledRunLeavesNoCompressorBehind) {
  WriteInstallLibrary();
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ReleaseSlowCompressions(false);
    WriteFile("compress.started", "");
    fs::remove(Path("compress.finished"));
    WriteFile("root/APP.EXE", "first run's data");
    Compressed("APP.EXE", "slow");
    Background first = StartInBackground({});
    ASSERT_TRUE(WaitForSlowCompressions(1));
    KillInBackground(&first);

    // The killed run's compressor, were it alive, would now write its copy
    // of the old data into the staging file.
    ReleaseSlowCompressions(true);
    WriteFile("root/APP.EXE", "second run's data");
    Compressed("APP.EXE", "copy");
    BuildRun second = Run({});
    ASSERT_EQ(second.status, 0u) << second.output;
    EXPECT_EQ(ReadFile("DISK1/root/APP.EXE"), "second run's data");
    ExpectSoundDisks();
    EXPECT_FALSE(Exists("TEMP/imsi.zip"));
    // Released long ago, a live one would have finished by now.
    EXPECT_FALSE(SlowCompressionFinishes(300))
        << "the compressor outlived its run";
  }
}

// Compressor files left in TEMP by a run that was ended are removed; other
// files there stay.
TEST_F(FaultTest, StaleCompressorFilesInTempAreRemoved) {
  Ready(this);
  WriteFile("TEMP/.imsi.zip.0123abcd.tmp", "half of an old output");
  WriteFile("TEMP/.OTHER.DAT.fedc9876.tmp", "another");
  WriteFile("TEMP/notes.txt", "the packager's");
  BuildRun run = Run({});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_EQ(Entries("TEMP"), (std::vector<std::string>{"notes.txt"}));
  ExpectSoundDisks();
}

// An argument that is refused is shown with its control characters escaped,
// so that nothing in it reaches the terminal as a command.
TEST_F(FaultTest, ARefusedArgumentIsEchoedWithControlsEscaped) {
  BuildRun run = Run({"size=\x1b[2J\x07x\x7f"});
  EXPECT_EQ(run.output, Banner() + "Error Argument: SIZE=\\x1B[2J\\x07X\\x7F" +
                            Usage() + Prompt());
  EXPECT_EQ(run.status, 1u);
  EXPECT_TRUE(Entries("") == (std::vector<std::string>{
                                 "compress" + std::string(kProgramSuffix),
                                 "diskloom" + std::string(kProgramSuffix)}));
}

}  // namespace
