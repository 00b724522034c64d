// The programs compress and szexpand as the builder runs them: round trips,
// an independent reader (Debian's msexpand, natively), and every failure
// leaving no target behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "compress/tests/szdd_test_support.h"
#include "diskloom_version.h"
#include "platform/environment.h"
#include "platform/programs.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

#ifndef MSEXPAND_PROGRAM
// Lets the msexpand test compile when the build defines no program path of its own.
#define MSEXPAND_PROGRAM ""
#endif

namespace {

// GoogleTest builds a new fixture object for each test, so dir_ and errors_ never carry over from
// one test to the next. Tests write inputs below dir_, start a program with Run and then judge the
// exit status, errors_, the written files and Listing.
class SzddPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    // The programs' own files, in a folder below the scratch folder, so that
    // the error file beside it stays out of the listings.
    dir_ = scratch_.Root() / "files";
    // Has to come before any test body: the tests write straight into dir_, and Listing iterates
    // over it.
    fs::create_directories(dir_);
  }

  std::string Path(const std::string& name) const {
    return (dir_ / name).string();
  }

  // Runs a program with its standard input from `input` (if any); returns
  // the exit status and keeps what it wrote on stderr in errors_.
  uint32_t Run(std::vector<std::string> args, const std::string& input = "",
               const std::string& output = "") {
    // argv only points into the strings of args. That holds because args is a copy owned by this
    // call and is not changed after the pointers are taken. The closing null ends the list for
    // RunProgram.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    // Built by appending to the folder's own name, so for ".../files" the result is
    // ".../files.err": a neighbour of dir_, not an entry in it.
    std::string errorFile =
        (dir_.parent_path() / (dir_.filename().string() + ".err")).string();
    uint32_t status = 0;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns a status. This checks that the program could be run at all;
    // what it returned is left to the caller.
    EXPECT_EQ(RunProgram(argv.data(), input.empty() ? nullptr : input.c_str(),
                         output.empty() ? nullptr : output.c_str(),
                         errorFile.c_str(), &status),
              1);
    Bytes e = ReadWholeFile(errorFile);
    // Each run replaces the text of the one before, so a test must look at errors_ before it calls
    // Run again.
    errors_.assign(e.begin(), e.end());
    fs::remove(errorFile);
    return status;
  }

  // Names of files and directories at every depth, relative to dir_. A set makes the comparison
  // independent of the order in which the file system lists them. It says nothing about contents,
  // so a test that must show a file unchanged has to read it as well.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir_))
      names.insert(e.path().lexically_relative(dir_).string());
    return names;
  }

  TestDirectory scratch_;
  fs::path dir_;
  std::string errors_;
};

TEST_F(SzddPrograms, CompressAndExpandRoundTrip) {
  for (const NamedInput& input : TableInputs(false)) {
    SCOPED_TRACE(input.name);
    // The same three names are used for every input, so from the second round on both programs
    // also write over targets that already exist.
    WriteWholeFile(Path("source.bin"), input.data);
    ASSERT_EQ(Run({COMPRESS_PROGRAM, Path("source.bin"), Path("packed.bi_")}),
              0u)
        << errors_;
    EXPECT_EQ(errors_, "");
    Bytes packed = ReadWholeFile(Path("packed.bi_"));
    Bytes expected;
    ASSERT_EQ(EncodeBytes(input.data, &expected), SzddStatus::kOk);
    // Eight signature bytes and the mode byte come first, so index 9 is the name character.
    // EncodeBytes works on memory and leaves 0 there, while the program takes the character from
    // the source's name; without this line the comparison below would fail on that one byte.
    expected[9] = 'n';  // last character of "source.bin"
    EXPECT_TRUE(packed == expected);

    ASSERT_EQ(Run({SZEXPAND_PROGRAM, Path("packed.bi_"), Path("back.bin")}), 0u)
        << errors_;
    EXPECT_TRUE(ReadWholeFile(Path("back.bin")) == input.data);
  }
}

TEST_F(SzddPrograms, MsexpandReadsWhatCompressWrites) {
  if (std::string(MSEXPAND_PROGRAM).empty())
    GTEST_SKIP()
        << "msexpand is checked natively; under Wine the LZ API test reads";
  for (const NamedInput& input : TableInputs(false)) {
    // msexpand makes a system call per byte: the several-MB input is left
    // to the other readers.
    if (input.data.size() > 1000000) continue;
    SCOPED_TRACE(input.name);
    WriteWholeFile(Path("source.bin"), input.data);
    ASSERT_EQ(Run({COMPRESS_PROGRAM, Path("source.bin"), Path("packed.bi_")}),
              0u)
        << errors_;
    // Debian's reader, from standard input to standard output.
    ASSERT_EQ(Run({MSEXPAND_PROGRAM}, Path("packed.bi_"), Path("ms.bin")), 0u)
        << errors_;
    EXPECT_TRUE(ReadWholeFile(Path("ms.bin")) == input.data);
  }
}

TEST_F(SzddPrograms, ReplacesAnExistingTargetAndLeavesTheSourceAlone) {
  Bytes data = RandomBytes(10000, 4);
  WriteWholeFile(Path("source"), data);
  WriteWholeFile(Path("target"), Bytes(50, 'o'));
  ASSERT_EQ(Run({COMPRESS_PROGRAM, Path("source"), Path("target")}), 0u)
      << errors_;
  EXPECT_TRUE(ReadWholeFile(Path("source")) == data);
  Bytes back;
  // The old target held 50 bytes of 'o', which is not an SZDD file, so decoding succeeds only if
  // the contents were really replaced.
  ASSERT_EQ(DecodeBytes(ReadWholeFile(Path("target")), &back), SzddStatus::kOk);
  EXPECT_TRUE(back == data);
  // Exactly the two names: a temporary file left beside the target would show up here.
  EXPECT_EQ(Listing(), (std::set<std::string>{"source", "target"}));
}

// As everywhere on the platform, a read-only file is not replaced (also not
// for a superuser, nor under Wine run as root).
TEST_F(SzddPrograms, LeavesAReadOnlyTargetAlone) {
  WriteWholeFile(Path("source"), Bytes(100, 's'));
  WriteWholeFile(Path("target"), Bytes(50, 'o'));
  // Only the file is made read-only, not its directory. On POSIX systems a rename over the file
  // asks for rights on the directory alone, so the file's mode by itself would not stop a
  // replacement.
  MakeReadOnly(Path("target"));
  EXPECT_NE(Run({COMPRESS_PROGRAM, Path("source"), Path("target")}), 0u);
  EXPECT_NE(errors_.find("target"), std::string::npos) << errors_;
  // One newline means one line of message, whether lines end with LF or CR LF.
  EXPECT_EQ(std::count(errors_.begin(), errors_.end(), '\n'), 1) << errors_;
  EXPECT_TRUE(ReadWholeFile(Path("target")) == Bytes(50, 'o'));
  EXPECT_EQ(Listing(), (std::set<std::string>{"source", "target"}));
}

// Each failure: a non-zero exit, one line on stderr naming the file, and the
// directory exactly as before (no target, no temporary file).
TEST_F(SzddPrograms, FailuresLeaveNoTarget) {
  Bytes good;
  ASSERT_EQ(EncodeBytes(Bytes(3000, 'z'), &good), SzddStatus::kOk);
  WriteWholeFile(Path("source"), Bytes(3000, 'z'));
  WriteWholeFile(Path("good.sz"), good);
  // 3000 times 'z' packs into one literal and 167 matches (2999 / 18, rounded up), so dropping the
  // last byte cuts the final match in half. The header is still valid, and the damage shows only
  // at the very end of the data.
  WriteWholeFile(Path("cut.sz"), Bytes(good.begin(), good.end() - 1));
  // Serves two cases: a source without the signature, and a plain file used as if it were a
  // directory in "plain.txt/out".
  WriteWholeFile(Path("plain.txt"), Bytes(3000, 'z'));
  fs::create_directory(Path("subdir"));
  struct Case {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    std::string named;  // the file the message must name
  } cases[] = {
      {"missing source",
       COMPRESS_PROGRAM,
       {Path("nosuch"), Path("out")},
       "nosuch"},
      {"target directory missing",
       COMPRESS_PROGRAM,
       {Path("source"), Path("missing/out")},
       "out"},
      {"target below a plain file",
       COMPRESS_PROGRAM,
       {Path("source"), Path("plain.txt/out")},
       "out"},
      {"source is a directory",
       COMPRESS_PROGRAM,
       {Path("subdir"), Path("out")},
       "subdir"},
      {"target is a directory",
       COMPRESS_PROGRAM,
       {Path("source"), Path("subdir")},
       "subdir"},
      {"source and target the same",
       COMPRESS_PROGRAM,
       {Path("source"), Path("source")},
       "source"},
      {"expand: cut file",
       SZEXPAND_PROGRAM,
       {Path("cut.sz"), Path("out")},
       "cut.sz"},
      {"expand: not compressed",
       SZEXPAND_PROGRAM,
       {Path("plain.txt"), Path("out")},
       "plain.txt"},
      {"expand: missing source",
       SZEXPAND_PROGRAM,
       {Path("nosuch"), Path("out")},
       "nosuch"},
      {"expand: onto its own source",
       SZEXPAND_PROGRAM,
       {Path("good.sz"), Path("good.sz")},
       "good.sz"},
  };
  // Taken after all inputs exist and before the first run. Every case must return the directory to
  // this state, so one baseline serves them all.
  std::set<std::string> before = Listing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {c.program};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_NE(Run(args), 0u);
    EXPECT_NE(errors_.find(c.named), std::string::npos) << errors_;
    EXPECT_EQ(std::count(errors_.begin(), errors_.end(), '\n'), 1) << errors_;
    EXPECT_EQ(Listing(), before);
  }
  // The cases that name one file as both source and target would pass the listing check even if
  // that file had been emptied, so the contents are compared too.
  EXPECT_TRUE(ReadWholeFile(Path("source")) == Bytes(3000, 'z'));
  EXPECT_TRUE(ReadWholeFile(Path("good.sz")) == good);
}

TEST_F(SzddPrograms, WrongArgumentCountGivesUsageWithTheVersion) {
  for (const char* program : {COMPRESS_PROGRAM, SZEXPAND_PROGRAM}) {
    EXPECT_EQ(Run({program, Path("only-one")}), 2u);
    EXPECT_NE(errors_.find("usage:"), std::string::npos) << errors_;
    // Windows' text streams end lines with CR LF.
    errors_.erase(std::remove(errors_.begin(), errors_.end(), '\r'),
                  errors_.end());
    // The text starts after the program's name, so one string fits both programs. The newline
    // right after the version shows that nothing follows it on the line, which is why the carriage
    // returns had to go first.
    EXPECT_NE(errors_.find(" (diskloom) " DISKLOOM_VERSION "\n"),
              std::string::npos)
        << errors_;
  }
}

TEST_F(SzddPrograms, VersionOptionPrintsTheKitsVersion) {
  const struct {
    const char* program;
    const char* line;
  } cases[] = {
      {COMPRESS_PROGRAM, "compress (diskloom) " DISKLOOM_VERSION "\n"},
      {SZEXPAND_PROGRAM, "szexpand (diskloom) " DISKLOOM_VERSION "\n"},
  };
  std::set<std::string> before = Listing();
  for (const auto& c : cases) {
    EXPECT_EQ(Run({c.program, "--version"}, "", Path("out.txt")), 0u);
    Bytes out = ReadWholeFile(Path("out.txt"));
    // out.txt lies inside dir_, so it must be gone before the listing is compared at the end.
    fs::remove(Path("out.txt"));
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    EXPECT_EQ(std::string(out.begin(), out.end()), c.line);
    EXPECT_EQ(errors_, "");
  }
  EXPECT_EQ(Listing(), before);
}

TEST_F(SzddPrograms, HelpOptionPrintsUsageAndAnUnknownOneIsRefused) {
  for (const char* program : {COMPRESS_PROGRAM, SZEXPAND_PROGRAM}) {
    EXPECT_EQ(Run({program, "--help"}, "", Path("out.txt")), 0u);
    Bytes out = ReadWholeFile(Path("out.txt"));
    fs::remove(Path("out.txt"));
    std::string text(out.begin(), out.end());
    EXPECT_NE(text.find(" (diskloom) " DISKLOOM_VERSION), std::string::npos)
        << text;
    EXPECT_NE(text.find("usage: "), std::string::npos) << text;
    EXPECT_NE(text.find("example: "), std::string::npos) << text;
    EXPECT_EQ(errors_, "");
    // A misspelt option ends with status 2 and the usage text on stderr, whereas --help ends with
    // 0 and leaves stderr empty.
    EXPECT_EQ(Run({program, "--hlep"}), 2u);
    EXPECT_NE(errors_.find("usage:"), std::string::npos) << errors_;
  }
}

// The thread count from -j or from the environment changes nothing in the
// output; a bad one is refused before anything is written.
TEST_F(SzddPrograms, ThreadCountsGiveTheSameFileAndBadOnesAreRefused) {
  Bytes data = TableInputs(false).back().data;
  // Fixes the length whatever the table input holds: a longer one is cut, a shorter one filled
  // with zeros. It is well above the 200000 bytes at which the codec tests expect helper threads
  // to start.
  data.resize(1500000);
  WriteWholeFile(Path("source.bin"), data);
  Bytes expected;
  ASSERT_EQ(EncodeBytes(data, &expected), SzddStatus::kOk);
  expected[9] = 'n';
  // Every case must give the same bytes. The last one pairs an unusable environment value with a
  // valid -j and must succeed, so the option wins over the environment; a bad value alone is
  // refused further down.
  struct Good {
    const char* environment;  // COMPRESS_THREADS, or null
    std::vector<std::string> options;
  } good[] = {
      {nullptr, {}},      {nullptr, {"-j", "1"}},  {nullptr, {"-j", "2"}},
      {nullptr, {"-j3"}}, {nullptr, {"-j", "16"}}, {"1", {}},
      {"5", {}},          {"abc", {"-j", "2"}},
  };
  for (const Good& c : good) {
    SCOPED_TRACE(testing::Message()
                 << (c.environment ? c.environment : "-") << " "
                 << (c.options.empty() ? "" : c.options.back()));
    // Set on every round, also when null, so that the value of the previous case does not reach
    // the next program.
    SetEnvironmentValue("COMPRESS_THREADS", c.environment);
    std::vector<std::string> args = {COMPRESS_PROGRAM};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(Path("source.bin"));
    args.push_back(Path("packed.bi_"));
    ASSERT_EQ(Run(args), 0u) << errors_;
    EXPECT_TRUE(ReadWholeFile(Path("packed.bi_")) == expected);
  }
  // Removed before the baseline below is taken; otherwise a target written by a refused run would
  // go unnoticed, as its name would already be in the listing.
  fs::remove(Path("packed.bi_"));

  // The message must quote the value together with where it came from, "-j 65" or
  // "COMPRESS_THREADS=0". The bare -j has no value to quote, so there the usage text is expected.
  struct Bad {
    const char* environment;
    std::vector<std::string> options;
    const char* named;
  } bad[] = {
      {nullptr, {"-j", "0"}, "-j 0"},        {nullptr, {"-j", "65"}, "-j 65"},
      {nullptr, {"-j", "two"}, "-j two"},    {nullptr, {"-j", "-1"}, "-j -1"},
      {nullptr, {"-j"}, "usage:"},           {"0", {}, "COMPRESS_THREADS=0"},
      {"many", {}, "COMPRESS_THREADS=many"},
  };
  std::set<std::string> before = Listing();
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.named);
    SetEnvironmentValue("COMPRESS_THREADS", c.environment);
    std::vector<std::string> args = {COMPRESS_PROGRAM};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(Path("source.bin"));
    args.push_back(Path("packed.bi_"));
    EXPECT_EQ(Run(args), 2u);
    EXPECT_NE(errors_.find(c.named), std::string::npos) << errors_;
    EXPECT_EQ(Listing(), before);
  }
  // The environment belongs to the whole test process and outlives the fixture. The last case set
  // "many", which would make the run below and compress runs in later tests fail.
  SetEnvironmentValue("COMPRESS_THREADS", nullptr);

  // With two arguments they are the names, even one that looks like -j.
  WriteWholeFile(Path("-j2"), Bytes(100, 'j'));
  fs::path home = fs::current_path();
  // The argument has to begin with "-j", which a full path would not, so the program runs with
  // dir_ as its working directory and gets bare names.
  fs::current_path(dir_);
  uint32_t status = Run({COMPRESS_PROGRAM, "-j2", "out"});
  // Restored before the assertion, which may leave the test early and would otherwise keep the
  // whole process in dir_.
  fs::current_path(home);
  ASSERT_EQ(status, 0u) << errors_;
  Bytes back;
  ASSERT_EQ(DecodeBytes(ReadWholeFile(Path("out")), &back), SzddStatus::kOk);
  EXPECT_TRUE(back == Bytes(100, 'j'));
}

TEST_F(SzddPrograms, RefusesASourceOf4GiB) {
  std::error_code ec;
  WriteWholeFile(Path("huge"), {});
  // 2^32 is 4294967296, one more than the header's four length bytes can hold. The shift is done
  // on a 64-bit value because a 32-bit one cannot be shifted that far. Growing the file this way
  // writes no data, and the error code form lets a refusal become a skip instead of an exception.
  fs::resize_file(Path("huge"), uint64_t{1} << 32, ec);
  if (ec) GTEST_SKIP() << "no room for a sparse 4 GiB file: " << ec.message();
  EXPECT_NE(Run({COMPRESS_PROGRAM, Path("huge"), Path("out")}), 0u);
  EXPECT_NE(errors_.find("4 GiB"), std::string::npos) << errors_;
  EXPECT_FALSE(fs::exists(Path("out")));
  fs::remove(Path("huge"));
}

TEST_F(SzddPrograms, ReadOnlyTargetDirectory) {
  WriteWholeFile(Path("source"), Bytes(100, 'r'));
  fs::create_directory(Path("locked"));
  // Replaces all permission bits. The execute bit stays so that names inside can still be looked
  // up; only creating entries is denied.
  fs::permissions(Path("locked"),
                  fs::perms::owner_read | fs::perms::owner_exec);
  // A superuser, or Windows, writes into such a directory anyway.
  if (CanWriteIn(Path("locked")))
    GTEST_SKIP() << "a read-only directory is writable for this user";
  EXPECT_NE(Run({COMPRESS_PROGRAM, Path("source"), Path("locked/out")}), 0u);
  EXPECT_NE(errors_.find("out"), std::string::npos) << errors_;
  // Also rules out a temporary file left in the target's directory.
  EXPECT_TRUE(fs::is_empty(Path("locked")));
}

}  // namespace
