// End-to-end: compressions side by side (DISKLOOM_JOBS). Whatever the count,
// the console output, the manifest, every disk and what stays in TEMP are
// those of the serial build, also when a compression fails in the middle;
// the compressions still running then are ended and leave nothing behind.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "builder/tests/builder_fixture.h"
#include "platform/environment.h"
#include "platform/programs.h"

namespace {

struct Outcome {
  BuildRun run;
  std::map<std::string, std::string> disks;  // every DISKn, whole
  std::vector<std::string> temp;             // the names left in TEMP
};

class JobsTest : public BuilderTest {
 protected:
  void TearDown() override {
    SetEnvironmentValue("DISKLOOM_JOBS", nullptr);
    BuilderTest::TearDown();
  }

  // A build with DISKLOOM_JOBS set to jobs (null: not set), each from the
  // same start: no disks of an earlier build, no TEMP, no compressor log.
  Outcome Build(const char* jobs, const std::vector<std::string>& arguments) {
    std::error_code error;
    for (const std::string& name : Entries(""))
      if (name.compare(0, 4, "DISK") == 0 || name == "TEMP" ||
          name == "compress.log")
        std::filesystem::remove_all(Path(name), error);
    SetEnvironmentValue("DISKLOOM_JOBS", jobs);
    Outcome outcome;
    outcome.run = Run(arguments);
    SetEnvironmentValue("DISKLOOM_JOBS", nullptr);
    std::vector<std::string> disks;
    for (const std::string& name : Entries(""))
      if (name.compare(0, 4, "DISK") == 0) disks.push_back(name);
    outcome.disks = Snapshot(disks);
    outcome.temp = Entries("TEMP");
    return outcome;
  }

  void ExpectSameAsSerial(const std::vector<std::string>& arguments) {
    Outcome serial = Build(nullptr, arguments);
    for (const char* jobs : {"2", "4", "16"}) {
      SCOPED_TRACE(std::string("DISKLOOM_JOBS=") + jobs);
      Outcome side = Build(jobs, arguments);
      EXPECT_EQ(side.run.status, serial.run.status);
      EXPECT_EQ(side.run.output, serial.run.output);
      EXPECT_TRUE(side.disks == serial.disks);
      EXPECT_EQ(side.temp, serial.temp);
    }
  }

  // Files of many sizes in every top folder and a few levels deep, enough
  // for several disks of 1200 thousand bytes, and pictures for some disks.
  void WriteMultiDiskTree() {
    WriteInstallLibrary();
    WriteFileOfSize("system/SYS.DLL", 5000);
    WriteFileOfSize("ntsys32/NT.DLL", 7000);
    for (int i = 0; i < 30; ++i) {
      std::string folder = i % 3 == 0   ? "root"
                           : i % 3 == 1 ? "root/doc"
                                        : "root/data/deep";
      WriteFileOfSize(folder + "/F" + std::to_string(i) + ".BIN",
                      1000 + static_cast<size_t>(i) * 9000 % 400000);
    }
    WriteFileOfSize("BACK/BACK1.PCX", 900);
    WriteFileOfSize("BACK/BACK3.PCX", 700);
  }
};

TEST_F(JobsTest, SideBySideGivesTheSerialBuild) {
  WriteMultiDiskTree();
  ExpectSameAsSerial({"SIZE=1200"});
  // The disks are several, and each compressor of a program file received
  // the source's full path and a staging name of its own.
  EXPECT_TRUE(Exists("DISK3"));
  std::set<std::string> stagings;
  size_t programFiles = 0;
  for (const std::string& line : CompressorLog()) {
    if (line.find(Path("BACK")) == 0) continue;
    ++programFiles;
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    EXPECT_EQ(line.find(Path("")), 0u) << line;
    EXPECT_NE(line.find("imsi-", tab), std::string::npos) << line;
    stagings.insert(line.substr(tab + 1));
  }
  EXPECT_EQ(programFiles, 32u);
  EXPECT_EQ(stagings.size(), programFiles);
}

TEST_F(JobsTest, OneFlatFolderGivesTheSerialBuild) {
  WriteInstallLibrary();
  for (int i = 0; i < 80; ++i)
    WriteFileOfSize("root/N" + std::to_string(i) + ".TXT", 100 + i);
  // What compressors print comes where it comes in a serial build, with the
  // same line ends.
  Compressed("N7.TXT", "say");
  Compressed("N40.TXT", "say");
  ExpectSameAsSerial({});
  EXPECT_NE(Build("4", {}).run.output.find("imsi.zipcompressing N40.TXT\n"),
            std::string::npos);
}

// What a compressor wrote on standard error is passed on in blocks, not a
// byte per write (a megabyte took seconds so). The builder's own thread's
// writes are counted with strace, where the host has it.
TEST_F(JobsTest, StandardErrorIsPassedOnInBlocks) {
  const char kTracer[] = "/usr/bin/strace";
  if (!IsPosixHost() || !std::filesystem::exists(kTracer))
    GTEST_SKIP() << "no strace here";
  WriteInstallLibrary();
  WriteFileOfSize("root/LOUD.DAT", 100);
  Compressed("LOUD.DAT", "complain");
  std::string trace = top_ + "/trace", errors = top_ + "/errors";
  std::string program = Path("diskloom");
  // Without -f only the builder's first thread is traced: the one that
  // passes the output on.
  const char* argv[] = {kTracer,         "-qq",  "-e",
                        "trace=write",   "-o",   trace.c_str(),
                        program.c_str(), nullptr};
  SetEnvironmentValue("DISKLOOM_JOBS", "2");
  // The leak check of a sanitized build cannot run under a tracer.
  const char* sanitizer = getenv("ASAN_OPTIONS");
  std::string kept = sanitizer ? sanitizer : "";
  std::string quiet = (kept.empty() ? "" : kept + ":") + "detect_leaks=0";
  SetEnvironmentValue("ASAN_OPTIONS", quiet.c_str());
  uint32_t status = 1;
  ASSERT_EQ(RunProgram(argv, nullptr, (top_ + "/output").c_str(),
                       errors.c_str(), &status),
            1);
  SetEnvironmentValue("DISKLOOM_JOBS", nullptr);
  SetEnvironmentValue("ASAN_OPTIONS", sanitizer ? kept.c_str() : nullptr);
  std::string traced = ReadFileBytes(trace);
  if (status != 0 && traced.empty()) GTEST_SKIP() << "strace cannot trace here";
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(ReadFileBytes(errors), std::string(4096, 'e') + "\n");
  size_t writes = 0;
  for (size_t at = traced.find("write(2,"); at != std::string::npos;
       at = traced.find("write(2,", at + 1))
    ++writes;
  EXPECT_GE(writes, 1u);
  EXPECT_LE(writes, 4u) << traced.substr(0, 2000);
}

// A compression that fails in the middle stops both builds at that file,
// with the same output, and no staging file of any compression is left.
TEST_F(JobsTest, AFailureInTheMiddleStopsAtTheSameFile) {
  WriteInstallLibrary();
  for (int i = 10; i < 25; ++i)
    WriteFileOfSize("root/M" + std::to_string(i) + ".DAT", 3000 + i);
  for (const char* action : {"fail", "none", "half", "killed"}) {
    SCOPED_TRACE(action);
    Compressed("M17.DAT", action);
    ExpectSameAsSerial({});
    std::vector<std::string> temp = Entries("TEMP");
    for (const std::string& name : temp)
      EXPECT_EQ(name.find("imsi-"), std::string::npos) << name;
  }
}

// The compressions running when a file fails are ended, not waited for.
TEST_F(JobsTest, CompressionsStillRunningAtAFailureAreEnded) {
  WriteInstallLibrary();
  WriteFileOfSize("root/A1.DAT", 100);
  WriteFileOfSize("root/A2.DAT", 100);
  for (int i = 3; i < 9; ++i)
    WriteFileOfSize("root/A" + std::to_string(i) + ".DAT", 100);
  Compressed("*", "slow");
  Compressed("A1.DAT", "copy");
  Compressed("A2.DAT", "fail");
  Outcome side = Build("4", {});
  EXPECT_EQ(side.run.status, 1u);
  EXPECT_NE(side.run.output.find(Error("compress failed for A2.DAT")),
            std::string::npos)
      << side.run.output;
  // Let any survivor go on: none is left to finish.
  ReleaseSlowCompressions(true);
  EXPECT_FALSE(SlowCompressionFinishes(1500));
  EXPECT_EQ(side.temp, std::vector<std::string>{});
}

// What compressions side by side leave when their build is killed (their
// slots' folders in TEMP\ahead) goes at the next build's start, serial or
// not; a file there that is not theirs stays, and so does its folder.
TEST_F(JobsTest, LeftoversOfAKilledBuildGoAtTheNextStart) {
  WriteInstallLibrary();
  WriteFileOfSize("root/APP.EXE", 3000);
  for (const char* jobs : {"", "3"}) {
    SCOPED_TRACE(jobs);
    for (bool own : {false, true}) {
      SCOPED_TRACE(own ? "with a file of the packager's" : "only leftovers");
      WriteFileOfSize("TEMP/ahead/3/imsi-7.zip", 40);
      WriteFileOfSize("TEMP/ahead/3/.imsi-9.zip.0123abcd.tmp", 40);
      WriteFileOfSize("TEMP/ahead/1/imsi-1.out", 5);
      WriteFileOfSize("TEMP/ahead/1/imsi-1.err", 0);
      if (own) WriteFileOfSize("TEMP/ahead/NOTES.TXT", 10);
      SetEnvironmentValue("DISKLOOM_JOBS", jobs);
      BuildRun run = Run({});
      SetEnvironmentValue("DISKLOOM_JOBS", nullptr);
      EXPECT_EQ(run.status, 0u) << run.output;
      EXPECT_FALSE(Exists("TEMP/ahead/1"));
      EXPECT_FALSE(Exists("TEMP/ahead/3"));
      EXPECT_EQ(Exists("TEMP/ahead"), own);
      if (own) {
        EXPECT_EQ(Entries("TEMP/ahead"), std::vector<std::string>{"NOTES.TXT"});
        std::error_code error;
        std::filesystem::remove_all(Path("TEMP/ahead"), error);
      }
    }
  }
}

TEST_F(JobsTest, TheVariableMustBeACountFrom1To64) {
  WriteInstallLibrary();
  WriteFileOfSize("root/APP.EXE", 3000);
  for (const char* bad : {"0", "65", "abc", "-1", "4x", "100"}) {
    SCOPED_TRACE(bad);
    Outcome outcome = Build(bad, {});
    EXPECT_EQ(outcome.run.status, 1u);
    EXPECT_NE(outcome.run.output.find(
                  Error(std::string("DISKLOOM_JOBS=") + bad +
                        ": the number of compressions side by side must be 1 "
                        "to 64")),
              std::string::npos)
        << outcome.run.output;
    EXPECT_TRUE(CompressorLog().empty());
  }
  // 1 and an empty value are the serial build: the compressor gets the
  // staging file itself.
  for (const char* serial : {"1", ""}) {
    SCOPED_TRACE(serial);
    Outcome outcome = Build(serial, {});
    EXPECT_EQ(outcome.run.status, 0u) << outcome.run.output;
    ASSERT_FALSE(CompressorLog().empty());
    EXPECT_NE(CompressorLog().back().find(Staging()), std::string::npos);
  }
}

}  // namespace
