// End-to-end: how diskloom lays a product out on disks, what it prints and
// what setup.inf holds, for whole builds that succeed or stop on an error.
#include <filesystem>
#include <string>
#include <vector>

#include "builder/tests/builder_fixture.h"
#include "platform/directories.h"
#include "platform/file_copy.h"
#include "platform/name_lookup.h"
#include "platform/path_room.h"
#include "platform/programs.h"

namespace {

// Except in the test of the exit status, the console text is compared whole with one pieced
// together from the fixture's helpers, so an extra line or a changed order fails like a missing
// one. A run without SIZE expects the 1400 setting in the heading.
class LayoutTest : public BuilderTest {};

// After APP.EXE disk 1 stands at 1300 + 20480 + 512 = 22292. DATA.DAT would take it past 1200000
// and opens disk 2, but README.TXT is still tried on disk 1 first and ends there, at 23828.
TEST_F(LayoutTest, WorkedExampleGroupsTheManifestByDisk) {
  WriteInstallLibrary();
  WriteFileOfSize("root/APP.EXE", 45056);
  WriteFileOfSize("root/data/DATA.DAT", 1500000);
  WriteFileOfSize("root/doc/README.TXT", 1234);
  Compressed("APP.EXE", 20000);
  Compressed("DATA.DAT", 1190000);
  Compressed("README.TXT", 600);
  // Taken before the run and compared at the end, this shows that a build leaves its sources as
  // they were.
  auto before = Snapshot({"setup", "root"});

  BuildRun run = Run({"SIZE=1200"});

  // Disk 1: 1300 of the library, 20480 + 512 (root) for APP.EXE, 1024 + 512
  // (root/doc) for README.TXT. Disk 2: 1190400 + 512 (root/data).
  EXPECT_EQ(run.output, Banner() + DiskSize(1200) + InstallLibraryCopies() +
                            CompressLine("APP.EXE") + CompressLine("DATA.DAT") +
                            DiskMade(2) + CompressLine("README.TXT") +
                            Summary({23828, 1190912}) + Prompt());
  // Lines are grouped by disk, so README.TXT stands before DATA.DAT although it was compressed
  // after it. The size column holds the source's size, 45056 for APP.EXE, not the 20000 bytes it
  // was compressed to.
  EXPECT_EQ(Manifest(),
            "  1,     APP.EXE,1992,01,30,   45056,root,\r\n"
            "  1,  README.TXT,1992,01,30,    1234,root\\doc,\r\n"
            "  2,    DATA.DAT,1992,01,30, 1500000,root\\data,\r\n");
  EXPECT_EQ(run.status, 0u);
  // The files on the disks keep their exact compressed length; the rise to a multiple of 512
  // exists only in the disk's account, where these 20000 bytes count as 20480.
  EXPECT_EQ(ReadFile("DISK1/root/APP.EXE").size(), 20000u);
  EXPECT_EQ(ReadFile("DISK2/root/data/DATA.DAT").size(), 1190000u);
  EXPECT_EQ(ReadFile("DISK1/root/doc/README.TXT").size(), 600u);
  EXPECT_EQ(ReadFile("DISK1/LAUNCHER.EXE"), ReadFile("setup/LAUNCHER.EXE"));
  EXPECT_EQ(ReadFile("DISK1/setup.ini"), ReadFile("setup/setup.ini"));
  // A target directory is made only on the disk that receives a file for it, and README.TXT went
  // to disk 1.
  EXPECT_FALSE(Exists("DISK2/root/doc"));
  EXPECT_FALSE(Exists("TEMP/imsi.zip"));
  // Program files are handed over by their bare name and all share one staging path, so each
  // result has to leave that path before the next compression.
  EXPECT_EQ(CompressorLog(),
            (std::vector<std::string>{"APP.EXE\t" + Staging(),
                                      "DATA.DAT\t" + Staging(),
                                      "README.TXT\t" + Staging()}));
  EXPECT_EQ(Snapshot({"setup", "root"}), before);
}

// The expected order is that of names without regard to case, files and folders mixed: folder a is
// entered before B.TXT, just as APP.EXE came before folder data in the worked example. Names that
// begin with a dot are passed over, folders and their contents included.
TEST_F(LayoutTest, WalksSystemThenNtsys32ThenRootDepthFirst) {
  WriteInstallLibrary();
  WriteFileOfSize("root/B.TXT", 10);
  WriteFileOfSize("root/a/A.TXT", 10);
  WriteFileOfSize("root/C.TXT", 10);
  WriteFileOfSize("root/.hidden", 10);
  MakeDirectory("root/.git");
  WriteFileOfSize("root/.git/CONFIG", 10);
  MakeDirectory("root/empty");
  WriteFileOfSize("ntsys32/N.DLL", 20);
  WriteFileOfSize("system/S.DLL", 30);
  // A read-only source is packed like the others: C.TXT keeps its compress line and its manifest
  // line.
  MakeReadOnly("root/C.TXT");

  BuildRun run = Run({});

  // Each file 10..30 bytes: 512 on the disk, plus 512 for each target
  // directory made: system, ntsys32 and root\a (root then exists already).
  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + InstallLibraryCopies() +
                            CompressLine("S.DLL") + CompressLine("N.DLL") +
                            CompressLine("A.TXT") + CompressLine("B.TXT") +
                            CompressLine("C.TXT") +
                            Summary({1300 + 5 * 512 + 3 * 512}) + Prompt());
  EXPECT_EQ(Manifest(),
            "  1,       S.DLL,1992,01,30,      30,system,\r\n"
            "  1,       N.DLL,1992,01,30,      20,ntsys32,\r\n"
            "  1,       A.TXT,1992,01,30,      10,root\\a,\r\n"
            "  1,       B.TXT,1992,01,30,      10,root,\r\n"
            "  1,       C.TXT,1992,01,30,      10,root,\r\n");
  // Directories come into being with the first file placed in them, so an empty source folder
  // leaves no trace on the disk and costs nothing.
  EXPECT_FALSE(Exists("DISK1/root/empty"));
  EXPECT_EQ(run.status, 0u);
}

// One case of the ledger: the files of root in the order of the walk, each
// with the size its compressed form has; what the build must print between
// the install library and the summary, the summary's disk sizes and the
// manifest.
struct LedgerCase {
  // Also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // The second value is the compressed size, not the source's. The bare file names within one case
  // must differ, because the compressor's action is set by bare name, without the folder.
  std::vector<std::pair<std::string, uint64_t>> files;  // path below root
  // One entry for each file, in the order of compression. The manifest can have another order,
  // since it is grouped by disk.
  std::vector<std::string> placement;  // "NAME" or "NAME+DISK" (opens it)
  std::vector<uint32_t> diskSizes;
  std::string manifest;
  // As 0 stands for no picture, a case cannot ask for a picture that compresses to nothing.
  uint64_t firstPicture;  // compressed size of BACK1.PCX; 0 for none
};

class LedgerTest : public BuilderTest,
                   public ::testing::WithParamInterface<LedgerCase> {};

// Whether a file fits is decided by its compressed size as it is, but the disk is charged the
// rounded size. In the first case 12052 + 1187948 is exactly 1200000, so B.DAT goes on disk 1, and
// the summary then shows 12052 + 1188352 = 1200404, more than the capacity. One byte more makes
// 1200001 and opens disk 2.
TEST_P(LedgerTest, ChargesAndPlacesFirstFit) {
  const LedgerCase& c = GetParam();
  WriteInstallLibrary();  // 1300 bytes on disk 1, charged exactly
  for (const auto& file : c.files) {
    // Each source has 7 bytes whatever its compressed size, so the 7 in the manifests shows that
    // the size there comes from the source.
    WriteFileOfSize("root/" + file.first, 7);
    // For a/b/c/X.DAT this gives X.DAT. Without a slash rfind returns npos, and npos + 1 wraps to
    // 0, so A.DAT stays whole.
    Compressed(file.first.substr(file.first.rfind('/') + 1), file.second);
  }
  std::string expected = Banner() + DiskSize(1200);
  // Disk 1's picture is compressed before the library is copied, so its line has to be added ahead
  // of the copy lines.
  if (c.firstPicture) {
    WriteFileOfSize("BACK/BACK1.PCX", 100);
    Compressed("BACK1.PCX", c.firstPicture);
    expected += PictureLine(1);
  }
  expected += InstallLibraryCopies();
  for (const std::string& step : c.placement) {
    // B.DAT+2 gives the compress line of B.DAT and then the line for disk 2. The disk comes second
    // because the need for it is known only once the compressed size is. Without a plus, substr
    // with npos takes the whole step.
    size_t plus = step.find('+');
    expected += CompressLine(step.substr(0, plus));
    if (plus != std::string::npos)
      expected += DiskMade(std::stoi(step.substr(plus + 1)));
  }
  expected += Summary(c.diskSizes) + Prompt();

  BuildRun run = Run({"SIZE=1200"});

  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(Manifest(), c.manifest);
  EXPECT_EQ(run.status, 0u);
}

// Capacity 1,200,000 bytes; disk 1 starts with the library's 1300.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, LedgerTest,
    ::testing::Values(
        // A: 10240 + 512 (root) makes 12052; B fills the rest exactly.
        LedgerCase{"ExactlyFullTakesTheFile",
                   {{"A.DAT", 10000}, {"B.DAT", 1187948}},
                   {"A.DAT", "B.DAT"},
                   {12052 + 1188352},
                   "  1,       A.DAT,1992,01,30,       7,root,\r\n"
                   "  1,       B.DAT,1992,01,30,       7,root,\r\n",
                   0},
        LedgerCase{"OneByteOverOpensADisk",
                   {{"A.DAT", 10000}, {"B.DAT", 1187949}},
                   {"A.DAT", "B.DAT+2"},
                   {12052, 1188352 + 512},
                   "  1,       A.DAT,1992,01,30,       7,root,\r\n"
                   "  2,       B.DAT,1992,01,30,       7,root,\r\n",
                   0},
        // 1 -> 512, 512 -> 512, 513 -> 1024, 0 -> 0; one 512 for root.
        LedgerCase{"SizesRiseToMultiplesOf512",
                   {{"A.DAT", 1}, {"B.DAT", 512}, {"C.DAT", 513}, {"D.DAT", 0}},
                   {"A.DAT", "B.DAT", "C.DAT", "D.DAT"},
                   {1300 + 512 + 512 + 512 + 1024},
                   "  1,       A.DAT,1992,01,30,       7,root,\r\n"
                   "  1,       B.DAT,1992,01,30,       7,root,\r\n"
                   "  1,       C.DAT,1992,01,30,       7,root,\r\n"
                   "  1,       D.DAT,1992,01,30,       7,root,\r\n",
                   0},
        // root\a\b\c is made at once for 512; root\a exists after it.
        LedgerCase{
            "ANewTargetDirectoryCostsOne512",
            {{"a/b/c/X.DAT", 1000}, {"a/b/c/Y.DAT", 1000}, {"a/Z.DAT", 1000}},
            {"X.DAT", "Y.DAT", "Z.DAT"},
            {1300 + 3 * 1024 + 512},
            "  1,       X.DAT,1992,01,30,       7,root\\a\\b\\c,\r\n"
            "  1,       Y.DAT,1992,01,30,       7,root\\a\\b\\c,\r\n"
            "  1,       Z.DAT,1992,01,30,       7,root\\a,\r\n",
            0},
        // C goes back to disk 1, which still has room after disk 2 opened.
        LedgerCase{"ALateSmallFileGoesBackToDisk1",
                   {{"A.DAT", 1100000}, {"B.DAT", 1100000}, {"C.DAT", 1000}},
                   {"A.DAT", "B.DAT+2", "C.DAT"},
                   {1300 + 1100288 + 512 + 1024, 1100288 + 512},
                   "  1,       A.DAT,1992,01,30,       7,root,\r\n"
                   "  1,       C.DAT,1992,01,30,       7,root,\r\n"
                   "  2,       B.DAT,1992,01,30,       7,root,\r\n",
                   0},
        // A disk of its own, above the capacity; the rest fit on disk 1.
        LedgerCase{"AFileLargerThanADiskGetsADiskOfItsOwn",
                   {{"A.DAT", 1300000}, {"B.DAT", 100}},
                   {"A.DAT+2", "B.DAT"},
                   {1300 + 512 + 512, 1300480 + 512},
                   "  1,       B.DAT,1992,01,30,       7,root,\r\n"
                   "  2,       A.DAT,1992,01,30,       7,root,\r\n",
                   0},
        // The picture (1199104) and the library fill disk 1 before any
        // file: even an empty compressed file opens disk 2.
        LedgerCase{"Disk1FilledByTheLibraryAndPicture",
                   {{"A.DAT", 0}},
                   {"A.DAT+2"},
                   {1300 + 1199104, 512},
                   "  2,       A.DAT,1992,01,30,       7,root,\r\n",
                   1199000}),
    [](const ::testing::TestParamInfo<LedgerCase>& info) {
      return std::string(info.param.name);
    });

// A picture is used only when the build makes the disk of its number. Three files of 1100000 bytes
// need a disk each, so BACK1 and BACK3 are taken, while BACK0 and BACK4 are ignored and do not
// cause a disk to be made.
TEST_F(LayoutTest, PicturesGoToTheirDisksOnly) {
  WriteInstallLibrary();
  WriteFileOfSize("BACK/BACK1.PCX", 5000);
  WriteFileOfSize("BACK/BACK3.PCX", 6000);
  WriteFileOfSize("BACK/BACK0.PCX", 10);
  WriteFileOfSize("BACK/BACK4.PCX", 10);
  Compressed("BACK1.PCX", 1000);
  Compressed("BACK3.PCX", 2000);
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) {
    WriteFileOfSize(std::string("root/") + name, 10);
    Compressed(name, 1100000);
  }

  BuildRun run = Run({"SIZE=1200"});

  // Each disk: 1100288 + 512 for root; disk 1 adds 1024 for its picture
  // and the library, disk 3 2048 for its picture.
  EXPECT_EQ(
      run.output,
      Banner() + DiskSize(1200) + PictureLine(1) + InstallLibraryCopies() +
          CompressLine("A.DAT") + CompressLine("B.DAT") + DiskMade(2) +
          CompressLine("C.DAT") + DiskMade(3) + PictureLine(3) +
          Summary({1024 + 1300 + 1100800, 1100800, 2048 + 1100800}) + Prompt());
  EXPECT_EQ(ReadFile("DISK1/BACK/BACK1.PCX").size(), 1000u);
  EXPECT_EQ(ReadFile("DISK3/BACK/BACK3.PCX").size(), 2000u);
  EXPECT_FALSE(Exists("DISK2/BACK"));
  EXPECT_FALSE(Exists("DISK4"));
  EXPECT_EQ(run.status, 0u);
}

TEST_F(LayoutTest, AnEmptyProgramTreeGivesAnEmptyManifest) {
  WriteInstallLibrary();
  MakeDirectory("root");
  BuildRun run = Run({});
  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + InstallLibraryCopies() +
                            Summary({1300}) + Prompt());
  // Needed beside the next check, because Manifest gives an empty text for a missing file too.
  EXPECT_TRUE(Exists("DISK1/setup.inf"));
  EXPECT_EQ(Manifest(), "");
}

// The library's own file is first copied and charged like any other: its 14 bytes make the library
// 1314. Writing the manifest over it later does not change that charge.
TEST_F(LayoutTest, TheManifestReplacesASetupInfOfTheLibrary) {
  WriteInstallLibrary();
  WriteFile("setup/SETUP.INF", "old manifest\r\n");
  WriteFileOfSize("root/A.DAT", 10);
  BuildRun run = Run({});
  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + CopyHeading() +
                            CopyLine("LAUNCHER.EXE") + CopyLine("SETUP.INF") +
                            CopyLine("setup.ini") + CompressLine("A.DAT") +
                            Summary({1314 + 512 + 512}) + Prompt());
  // One file, spelled as the library spelled it, holds the manifest.
  EXPECT_EQ(ReadFile("DISK1/SETUP.INF"),
            "  1,       A.DAT,1992,01,30,      10,root,\r\n");
  // The list is sorted bytewise, capitals first. A separate setup.inf would show up here, so this
  // proves that the existing name was found without regard to case, also on a host that tells the
  // two apart.
  EXPECT_EQ(Entries("DISK1"),
            (std::vector<std::string>{"LAUNCHER.EXE", "SETUP.INF", "root",
                                      "setup.ini"}));
}

// Builds that stop: the message, no summary, no manifest, the source left
// as it was, and status 1 when no key can be read.
TEST_F(LayoutTest, MissingRootStopsBeforeAnythingIsCompressed) {
  WriteInstallLibrary();
  // system is walked before root, so S.DLL would be compressed first if the walk began. The empty
  // compressor log below shows that root is looked for before that, though after the library is
  // copied.
  WriteFileOfSize("system/S.DLL", 10);
  auto before = Snapshot({"setup", "system"});
  BuildRun run = Run({});
  EXPECT_EQ(run.output,
            Banner() + DiskSize(1400) + InstallLibraryCopies() +
                Error(Path("root") +
                      " directory not found.(locate your programm files)") +
                Prompt());
  EXPECT_EQ(run.status, 1u);
  EXPECT_TRUE(CompressorLog().empty());
  EXPECT_FALSE(Exists("DISK1/setup.inf"));
  EXPECT_EQ(Snapshot({"setup", "system"}), before);
}

// The two failures stop at different points: a missing setup folder before the copy heading, one
// with nothing to copy after it. The program tree is in place, so root cannot be the cause.
TEST_F(LayoutTest, MissingOrEmptyInstallLibraryStopsTheBuild) {
  WriteFileOfSize("root/A.DAT", 10);
  BuildRun missing = Run({});
  EXPECT_EQ(missing.output,
            Banner() + DiskSize(1400) +
                Error(Path("setup") +
                      " directory not found.(must locate VELKOR install "
                      "library)") +
                Prompt());
  EXPECT_EQ(missing.status, 1u);

  // Only a subdirectory and a dot file: nothing to copy.
  WriteFileOfSize("setup/SUB/A.DLL", 10);
  WriteFileOfSize("setup/.profile", 10);
  // This run shares the base directory with the one before, which put no file on DISK1, so no
  // delete lines are expected.
  BuildRun empty = Run({});
  EXPECT_EQ(empty.output, Banner() + DiskSize(1400) + CopyHeading() +
                              Error("file not found in SETUP directory") +
                              Prompt());
  EXPECT_EQ(empty.status, 1u);
  EXPECT_TRUE(CompressorLog().empty());
  EXPECT_FALSE(Exists("DISK1/SUB"));
}

// Two ways of failing, in two runs: first B.DAT's compressor leaves no output, then C.DAT's ends
// with status 1. The first run stops at B.DAT, so C.DAT's action has no effect until B.DAT is
// given a size.
TEST_F(LayoutTest, ACompressorThatWritesNothingStopsTheBuild) {
  WriteInstallLibrary();
  WriteFileOfSize("root/A.DAT", 10);
  WriteFileOfSize("root/B.DAT", 10);
  WriteFileOfSize("root/C.DAT", 10);
  Compressed("B.DAT", "none");
  Compressed("C.DAT", "fail");
  auto before = Snapshot({"setup", "root"});
  std::string stopped =
      Banner() + DiskSize(1400) + InstallLibraryCopies() +
      CompressLine("A.DAT") + CompressLine("B.DAT") +
      Error("compressed " + Staging() + " file not found (source-B.DAT)") +
      Prompt();

  BuildRun run = Run({});
  EXPECT_EQ(run.output, stopped);
  EXPECT_EQ(run.status, 1u);
  EXPECT_FALSE(Exists("DISK1/setup.inf"));
  EXPECT_TRUE(Exists("DISK1/root/A.DAT"));  // nothing is undone

  // With B.DAT mended the second run gets as far as C.DAT. It starts by deleting what the stopped
  // build left on DISK1 and names each file, and only then copies the library again.
  Compressed("B.DAT", 10);
  BuildRun failing = Run({});
  EXPECT_EQ(
      failing.output,
      Banner() + DiskSize(1400) + "\nLAUNCHER.EXE file delete O.K." +
          "\nA.DAT file delete O.K.\nsetup.ini file delete O.K." +
          InstallLibraryCopies() + CompressLine("A.DAT") +
          CompressLine("B.DAT") + CompressLine("C.DAT") +
          Error("compress failed for C.DAT (exit status 1)") + Prompt());
  EXPECT_EQ(Snapshot({"setup", "root"}), before);
}

// A picture is compressed straight to its place on the disk, not through the staging file, so the
// message names that full path, and the source by its full path as well.
TEST_F(LayoutTest, ABackgroundPictureWithoutOutputStopsBeforeTheLibrary) {
  WriteInstallLibrary();
  WriteFileOfSize("root/A.DAT", 10);
  WriteFileOfSize("BACK/BACK1.PCX", 10);
  Compressed("BACK1.PCX", "none");
  BuildRun run = Run({});
  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + PictureLine(1) +
                            Error("compressed " + Path("DISK1/BACK/BACK1.PCX") +
                                  " file not found (source-" +
                                  Path("BACK/BACK1.PCX") + ")") +
                            Prompt());
  EXPECT_FALSE(Exists("DISK1/LAUNCHER.EXE"));
}

// The leftover is written under temp in small letters, yet the build must find it and reports it
// as TEMP. The check comes after the library copy and before the compressor starts, so no compress
// line is expected.
TEST_F(LayoutTest, AStagingFileThatCannotBeRemovedStopsTheFirstPlacement) {
  WriteInstallLibrary();
  WriteFileOfSize("root/A.DAT", 10);
  WriteFile("temp/imsi.zip", "left over");
  MakeReadOnly("temp/imsi.zip");
  BuildRun run = Run({});
  std::string staging = Path("TEMP/imsi.zip");
  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + InstallLibraryCopies() +
                            Error(staging + " file already exist") + Prompt());
  EXPECT_TRUE(CompressorLog().empty());
  EXPECT_EQ(ReadFile("temp/imsi.zip"), "left over");
}

// The same leftover without the read-only mark is removed without a word on the console. The build
// then goes on as usual, with 512 for A.DAT and 512 for root.
TEST_F(LayoutTest, ALeftOverStagingFileIsRemoved) {
  WriteInstallLibrary();
  WriteFileOfSize("root/A.DAT", 10);
  WriteFile("temp/imsi.zip", "left over");
  BuildRun run = Run({});
  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + InstallLibraryCopies() +
                            CompressLine("A.DAT") + Summary({1300 + 1024}) +
                            Prompt());
  EXPECT_EQ(run.status, 0u);
}

// A directory reached through a link is walked like any other, and the walk
// comes back to the directory that holds the link.
TEST_F(LayoutTest, ALinkedDirectoryOfTheTreeIsWalkedAndLeft) {
  if (!IsPosixHost()) GTEST_SKIP() << "symbolic links are made on POSIX hosts";
  WriteInstallLibrary();
  // This folder lies outside root, so E.TXT can be reached only through the link. The manifest
  // must give it the link's place, root\linked, and not the folder it really lies in.
  WriteFileOfSize("elsewhere/E.TXT", 10);
  MakeDirectory("root");
  std::filesystem::create_directory_symlink(Path("elsewhere"),
                                            Path("root/linked"));
  WriteFileOfSize("root/Z.TXT", 10);
  BuildRun run = Run({});
  // root\linked is made at once with root; 512 for each file.
  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + InstallLibraryCopies() +
                            CompressLine("E.TXT") + CompressLine("Z.TXT") +
                            Summary({1300 + 2 * 512 + 512}) + Prompt());
  EXPECT_EQ(Manifest(),
            "  1,       E.TXT,1992,01,30,      10,root\\linked,\r\n"
            "  1,       Z.TXT,1992,01,30,      10,root,\r\n");
  // No action was set for E.TXT, and the test compressor then copies its input, so source and
  // result can be compared directly.
  EXPECT_EQ(ReadFile("elsewhere/E.TXT"), ReadFile("DISK1/root/linked/E.TXT"));
}

// Paths with a blank reach the copy and the compressor as one argument.
TEST_F(LayoutTest, ABaseDirectoryWithABlankReachesTheCommandsWhole) {
  MakeDirectory("my kit");
  // Path starts from base_, so the folder is made and its path taken while the old value still
  // holds. From here on the helpers work in the new folder, and the programs must be put there
  // again before Run can start them.
  base_ = Path("my kit");
  SetUpPrograms();
  WriteFileOfSize("setup/A.DLL", 100);
  WriteFileOfSize("root/B.DAT", 10);
  WriteFileOfSize("BACK/BACK1.PCX", 10);
  // The console shows quotes around paths with a blank, while B.DAT has none and stays bare. The
  // compressor's log further down holds the same paths without quotes, which shows that each
  // arrived as a single argument.
  auto quoted = [](const std::string& path) { return "\"" + path + "\""; };
  BuildRun run = Run({});
  EXPECT_EQ(run.output,
            Banner() + DiskSize(1400) + "\nCommand:compress " +
                quoted(Path("BACK/BACK1.PCX")) + " " +
                quoted(Path("DISK1/BACK/BACK1.PCX")) + CopyHeading() +
                kCopyCommandWord + " " + quoted(Path("setup/A.DLL")) + " " +
                quoted(Path("disk1")) + "\nCommand:compress B.DAT " +
                quoted(Staging()) + Summary({512 + 100 + 1024}) + Prompt());
  EXPECT_EQ(CompressorLog(),
            (std::vector<std::string>{
                Path("BACK/BACK1.PCX") + "\t" + Path("DISK1/BACK/BACK1.PCX"),
                "B.DAT\t" + Staging()}));
  EXPECT_EQ(ReadFile("DISK1/A.DLL"), ReadFile("setup/A.DLL"));
  EXPECT_EQ(ReadFile("DISK1/root/B.DAT"), ReadFile("root/B.DAT"));
}

// The key read at the prompt is the exit status; without one, the status
// tells whether the build succeeded.
struct StatusCase {
  bool buildSucceeds;
  // What standard input holds at the prompt; an empty text means that no key can be read.
  std::string input;
  // The key's character code, 97 for a and 13 for a carriage return, whether or not the build
  // succeeded. Without a key it is 0 for success and 1 for failure.
  uint32_t status;
};

TEST_F(LayoutTest, TheExitStatusIsTheKeyOrTheOutcome) {
  const StatusCase cases[] = {
      {true, "a", 97},   {false, "a", 97}, {true, "\r", 13},
      {false, "\r", 13}, {true, "", 0},    {false, "", 1},
  };
  WriteInstallLibrary();
  for (const StatusCase& c : cases) {
    SCOPED_TRACE("input '" + c.input + "', build " +
                 (c.buildSucceeds ? "succeeds" : "fails"));
    // All cases share one base directory, so root is put into the wanted state before each run. An
    // empty root is enough for success, and a missing one makes the build fail.
    if (c.buildSucceeds)
      MakeDirectory("root");
    else
      std::filesystem::remove_all(Path("root"));
    BuildRun run = Run({}, c.input);
    EXPECT_EQ(run.status, c.status);
    // Only the end is compared, as the text before it differs between the cases. The output must
    // be at least as long as the prompt, otherwise the subtraction wraps and substr throws.
    EXPECT_EQ(run.output.substr(run.output.size() - Prompt().size()), Prompt());
  }
}

// The base directory is the program's own, however it was started: here by
// a path relative to another working directory.
TEST_F(LayoutTest, TheBaseDirectoryIsTheProgramsOwnDirectory) {
  WriteInstallLibrary();
  WriteFileOfSize("root/A.DAT", 10);
  char start[kPathRoom];
  ASSERT_TRUE(GetWorkingDirectory(start, sizeof start));
  // From the folder above, the program is reached as base/diskloom. If it took the working
  // directory for its base, it would look for setup and root here, where there are none.
  ASSERT_TRUE(ChangeWorkingDirectory(top_.c_str()));
  BuildRun run = RunProgramAs(
      std::string("base") + kPathSeparator + "diskloom" + kProgramSuffix, {},
      "");
  // The working directory belongs to the whole test process, so it is put back before the checks,
  // and later tests start from where they expect to be.
  ChangeWorkingDirectory(start);
  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + InstallLibraryCopies() +
                            CompressLine("A.DAT") + Summary({1300 + 1024}) +
                            Prompt());
  EXPECT_TRUE(Exists("DISK1/root/A.DAT"));
  EXPECT_EQ(run.status, 0u);
}

}  // namespace
