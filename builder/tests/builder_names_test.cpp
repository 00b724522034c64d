// End-to-end: names and lengths. Names reach the compressor and setup.inf
// unchanged; names a Windows disk cannot hold, and texts too long for their
// buffers, stop the build with a message.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builder/tests/builder_fixture.h"
#include "platform/programs.h"

namespace {

class NamesTest : public BuilderTest {
 protected:
  static std::string ManifestLine(const std::string& name, int size,
                                  const std::string& directory) {
    char line[400];
    snprintf(line, sizeof line, "  1,%12s,1992,01,30,%8d,%s,\r\n", name.c_str(),
             size, directory.c_str());
    return line;
  }
};

struct SpecialName {
  std::string name;    // in root, or in "root/my dir" when inDirectory
  std::string echoed;  // as the command line shows it
  bool inDirectory;
  bool posixOnly;
};

// In the order of the search: by name with a-z as A-Z, then byte by byte.
const SpecialName kSpecialNames[] = {
    {"$(touch pwned).txt", "\"$(touch pwned).txt\"", false, false},
    {"%PATH%.txt", "\"%PATH%.txt\"", false, false},
    {"100%.txt", "\"100%.txt\"", false, false},
    {"a b.txt", "\"a b.txt\"", false, false},
    {"a&b.txt", "\"a&b.txt\"", false, false},
    {"a,b.txt", "\"a,b.txt\"", false, false},
    {"a^b.txt", "\"a^b.txt\"", false, false},
    {"caf\xE9.txt", "caf\xE9.txt", false, true},
    {"it's.txt", "\"it's.txt\"", false, false},
    {"in dir;x.txt", "\"in dir;x.txt\"", true, false},
    {"x;y.txt", "\"x;y.txt\"", false, false},
    {"`touch pwned2`.txt", "\"`touch pwned2`.txt\"", false, false},
};

TEST_F(NamesTest, SpecialNamesReachTheCompressorAndManifestUnchanged) {
  WriteInstallLibrary();
  std::vector<const SpecialName*> used;
  for (const SpecialName& special : kSpecialNames) {
    if (special.posixOnly && !IsPosixHost()) continue;
    used.push_back(&special);
    WriteFile((special.inDirectory ? "root/my dir/" : "root/") + special.name,
              "x");
  }
  auto before = Snapshot({"root"});

  BuildRun run = Run({});

  std::string expected = Banner() + DiskSize(1400) + InstallLibraryCopies();
  std::string manifest;
  std::vector<std::string> log;
  for (const SpecialName* special : used) {
    expected += "\nCommand:compress " + special->echoed + " " + Staging();
    manifest += ManifestLine(special->name, 1,
                             special->inDirectory ? "root\\my dir" : "root");
    log.push_back(special->name + "\t" + Staging());
  }
  // Every file 1 byte: 512 each, and 512 each for root and root/my dir.
  expected +=
      Summary({static_cast<uint32_t>(1300 + 512 * used.size() + 1024)}) +
      Prompt();
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(Manifest(), manifest);
  EXPECT_EQ(CompressorLog(), log);
  for (const SpecialName* special : used)
    EXPECT_EQ(
        ReadFile((special->inDirectory ? "DISK1/root/my dir/" : "DISK1/root/") +
                 special->name),
        "x");
  EXPECT_EQ(Snapshot({"root"}), before);
  for (const char* trace : {"pwned", "pwned2", "root/pwned", "root/pwned2"})
    EXPECT_FALSE(Exists(trace)) << trace;
}

// A compress shipped in the product is a file to pack, never the program
// that packs it.
TEST_F(NamesTest, ACompressInTheProgramTreeIsPackedNotRun) {
  WriteInstallLibrary();
  std::string name = std::string("compress") + kProgramSuffix;
  WriteFile("root/" + name, "#!/bin/sh\necho ran >\"$2\"\ntouch ran\n");
  std::filesystem::permissions(Path("root/" + name),
                               std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  BuildRun run = Run({});
  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + InstallLibraryCopies() +
                            CompressLine(name) + Summary({1300 + 1024}) +
                            Prompt());
  EXPECT_EQ(CompressorLog(),
            (std::vector<std::string>{name + "\t" + Staging()}));
  EXPECT_EQ(ReadFile("DISK1/root/" + name), ReadFile("root/" + name));
  EXPECT_FALSE(Exists("root/ran"));
}

const char kCannotHold[] =
    ": a Windows disk can't hold this name (no \\ / : * ? \" < > | or "
    "control characters)";

struct BadName {
  std::string path;   // the offending entry, below the base directory
  std::string shown;  // how the message shows that path
};

// No Windows file system can hold these names at all; a POSIX host can, and
// the Windows build under Wine finds them on the host's disk.
TEST_F(NamesTest, NamesAWindowsDiskCannotHoldStopTheBuildFirst) {
  const BadName cases[] = {
      {"root/sub/a\\b.txt", "root/sub/a\\b.txt"},
      {"root/sub/a:b.txt", "root/sub/a:b.txt"},
      {"root/sub/a*b.txt", "root/sub/a*b.txt"},
      {"root/sub/a?b.txt", "root/sub/a?b.txt"},
      {"root/sub/a\"b.txt", "root/sub/a\"b.txt"},
      {"root/sub/a<b.txt", "root/sub/a<b.txt"},
      {"root/sub/a>b.txt", "root/sub/a>b.txt"},
      {"root/sub/a|b.txt", "root/sub/a|b.txt"},
      {"root/sub/tab\there", "root/sub/tab\\x09here"},
      {"root/sub/bell\x07", "root/sub/bell\\x07"},
      {"root/what?/A.TXT", "root/what?"},
      {"system/c:on/A.DLL", "system/c:on"},
      {"setup/lz|32.dll", "setup/lz|32.dll"},
  };
  for (const BadName& c : cases) {
    SCOPED_TRACE(c.path);
    for (const char* tree : {"root", "system", "setup"})
      ASSERT_TRUE(RemoveHostTree(tree));
    WriteInstallLibrary();
    WriteFileOfSize("root/A.DAT", 10);
    WriteFileOfSize("root/sub/B.DAT", 10);
    if (!WriteHostFile(c.path, "bad"))
      GTEST_SKIP() << "this host cannot make such names";
    WriteFile("DISK2/OLD.TXT", "old");
    auto before = Snapshot({"setup", "system", "root", "DISK2"});

    BuildRun run = Run({});

    EXPECT_EQ(run.output, Banner() + DiskSize(1400) +
                              Error(Path(c.shown) + kCannotHold) + Prompt());
    EXPECT_EQ(run.status, 1u);
    EXPECT_TRUE(CompressorLog().empty());
    EXPECT_FALSE(Exists("DISK1"));
    EXPECT_EQ(Snapshot({"setup", "system", "root", "DISK2"}), before);
  }
  // Under Wine only the host can take such names away.
  for (const char* tree : {"root", "system", "setup"})
    EXPECT_TRUE(RemoveHostTree(tree));
}

// Windows only: a name the ANSI code page cannot spell would be found as
// "??.txt", which opens nothing, and silently left out. Hangul (which only
// code page 949 spells; Wine's is another unless its locale is Korean) and a
// Devanagari letter (which no ANSI code page spells).
TEST_F(NamesTest, NamesTheAnsiCodePageCannotSpellStopTheBuildFirst) {
  if (IsPosixHost()) GTEST_SKIP() << "POSIX names have no ANSI code page";
  WriteInstallLibrary();
  WriteFileOfSize("root/A.DAT", 10);
  MakeDirectory("root/sub");
  const std::filesystem::path odd =
      std::filesystem::path(Path("root/sub")) /
      std::filesystem::u8path("\xEC\x84\xA4\xEC\xB9\x98\xE0\xA4\x95.txt");
  { std::ofstream(odd) << "odd"; }
  ASSERT_TRUE(std::filesystem::exists(odd));

  BuildRun run = Run({});

  const char kCannotSpell[] =
      ": this Windows can't spell the name in its ANSI code page (\\uXXXX "
      "marks each character it lacks); rename it, or build where the code "
      "page holds it";
  auto expected = [&](const std::string& shownName) {
    return Banner() + DiskSize(1400) +
           Error(Path("root/sub") + "\\" + shownName + kCannotSpell) + Prompt();
  };
  // Under code page 949 the Hangul is spelt and only the last letter is not.
  EXPECT_TRUE(run.output == expected("\\uC124\\uCE58\\u0915.txt") ||
              run.output == expected("\xBC\xB3\xC4\xA1\\u0915.txt"))
      << run.output;
  EXPECT_EQ(run.status, 1u);
  EXPECT_TRUE(CompressorLog().empty());
  EXPECT_FALSE(Exists("DISK1"));
  EXPECT_TRUE(std::filesystem::exists(odd));
}

TEST_F(NamesTest, NamesThatDifferOnlyInCaseStopTheBuildFirst) {
  if (!IsPosixHost()) GTEST_SKIP() << "such names exist on POSIX hosts only";
  // Each case: the two entries, then the two names the message shows, in
  // the order of the search (a-z as A-Z, then bytewise).
  const std::vector<std::string> cases[] = {
      {"root/doc/Readme.txt", "root/doc/README.TXT", "root/doc/README.TXT",
       "root/doc/Readme.txt"},
      {"root/Data/X.DAT", "root/DATA", "root/DATA", "root/Data"},
      {"setup/a.dll", "setup/A.DLL", "setup/A.DLL", "setup/a.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    std::filesystem::remove_all(Path("root"));
    std::filesystem::remove_all(Path("setup"));
    WriteInstallLibrary();
    WriteFileOfSize("root/A.DAT", 10);
    WriteFile(c[0], "first");
    WriteFile(c[1], "second");
    auto before = Snapshot({"setup", "root"});

    BuildRun run = Run({});

    const std::string& first = c[2];
    const std::string& second = c[3];
    EXPECT_EQ(run.output,
              Banner() + DiskSize(1400) +
                  Error(Path(first) + " and " + Path(second) +
                        " differ only in case: on a Windows disk one would "
                        "replace the other") +
                  Prompt());
    EXPECT_EQ(run.status, 1u);
    EXPECT_TRUE(CompressorLog().empty());
    EXPECT_EQ(Snapshot({"setup", "root"}), before);
  }
}

// A manifest line longer than its 259-character record stops the build
// rather than being cut. Only a POSIX host can hold a source path this long.
TEST_F(NamesTest, AManifestLineThatDoesNotFitStopsTheBuild) {
  if (!IsPosixHost()) GTEST_SKIP() << "the source path exceeds MAX_PATH";
  std::string directory(200, 'd');
  std::string name(40, 'n');
  WriteInstallLibrary();
  WriteFileOfSize("root/" + directory + "/" + name, 10);
  BuildRun run = Run({});
  EXPECT_EQ(run.output,
            Banner() + DiskSize(1400) + InstallLibraryCopies() +
                CompressLine(name) +
                Error("The manifest line of root/" + directory + "/" + name +
                      " is longer than 259 characters") +
                Prompt());
  EXPECT_EQ(run.status, 1u);
  EXPECT_FALSE(Exists("DISK1/setup.inf"));
}

// The target directory one character longer than its buffer holds, the
// source path just inside it; a Windows directory cannot be that long.
TEST_F(NamesTest, APathThatDoesNotFitStopsTheBuild) {
  if (!IsPosixHost()) GTEST_SKIP() << "the directory exceeds MAX_PATH";
  std::string directory(248 - base_.size(), 'd');
  WriteInstallLibrary();
  WriteFileOfSize("root/" + directory + "/A.DAT", 10);
  BuildRun run = Run({});
  EXPECT_EQ(run.output,
            Banner() + DiskSize(1400) + InstallLibraryCopies() +
                CompressLine("A.DAT") +
                Error("The target directory path is longer than 259 "
                      "characters: " +
                      Path("DISK1/root/" + directory)) +
                Prompt());
  EXPECT_EQ(run.status, 1u);
}

// A picture's paths and command line have 259 characters, as every other
// path and compressor line: with a base directory of 130 the command line
// takes 306, while each path still fits.
TEST_F(NamesTest, APictureCommandLineThatDoesNotFitStopsTheBuild) {
  std::string deeper = "sub" + std::string(130 - base_.size() - 4, 's');
  MakeDirectory(deeper);
  base_ = Path(deeper);
  ASSERT_EQ(base_.size(), 130u);
  SetUpPrograms();
  WriteInstallLibrary();
  WriteFileOfSize("root/A.DAT", 10);
  WriteFileOfSize("BACK/BACK1.PCX", 10);
  BuildRun run = Run({});
  EXPECT_EQ(
      run.output,
      Banner() + DiskSize(1400) +
          Error("The command line is longer than 259 characters: "
                "compress " +
                Path("BACK/BACK1.PCX") + " " + Path("DISK1/BACK/BACK1.PCX")) +
          Prompt());
  EXPECT_TRUE(CompressorLog().empty());
  EXPECT_EQ(run.status, 1u);
}

TEST_F(NamesTest, AHundredAndFirstDiskStopsTheBuild) {
  WriteInstallLibrary();
  Compressed("*", 1200001);  // larger than a disk: one disk each
  std::string expected = Banner() + DiskSize(1200) + InstallLibraryCopies();
  for (int i = 0; i < 100; ++i) {
    char name[16];
    snprintf(name, sizeof name, "F%03d.DAT", i);
    WriteFile(std::string("root/") + name, "x");
    expected += CompressLine(name);
    if (i < 99) expected += DiskMade(i + 2);
  }
  expected += Error(
                  "F099.DAT does not fit on disks 1 to 100: a disk set has "
                  "at most 100 disks") +
              Prompt();
  BuildRun run = Run({"SIZE=1200"});
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(run.status, 1u);
  EXPECT_TRUE(Exists("DISK100/root/F098.DAT"));
  EXPECT_FALSE(Exists("DISK101"));
}

}  // namespace
