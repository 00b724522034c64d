// End-to-end: the disk directories of an earlier build are removed before a
// new one is made, and nothing else is.
#include <filesystem>
#include <string>

#include "builder/tests/builder_fixture.h"

namespace {

class OldDisksTest : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    WriteInstallLibrary();
    WriteFileOfSize("root/A.DAT", 10);
  }
  // What the build prints after the old disks are dealt with.
  std::string BuildOutput() const {
    return InstallLibraryCopies() + CompressLine("A.DAT") +
           Summary({1300 + 1024}) + Prompt();
  }
};

TEST_F(OldDisksTest, RemovesDisk0To998WithTheirSubtreesOnly) {
  WriteFile("DISK0/F0.TXT", "0");
  WriteFile("DISK1/X.TXT", "x");
  WriteFile("DISK1/sub/Y.TXT", "y");
  WriteFile("DISK1/sub/deeper/Z.TXT", "z");
  WriteFile("DISK2/B.TXT", "b");
  WriteFile("DISK5/C.TXT", "c");
  WriteFile("DISK999/KEEP.TXT", "k");
  WriteFile("DISK01/KEEP.TXT", "k");
  WriteFile("DISK3", "a plain file");
  auto kept = Snapshot({"DISK999", "DISK01", "DISK3"});

  BuildRun run = Run({});

  EXPECT_EQ(run.output, Banner() + DiskSize(1400) +
                            "\nF0.TXT file delete O.K." +
                            "\nZ.TXT file delete O.K.\nY.TXT file delete O.K." +
                            "\nX.TXT file delete O.K.\nB.TXT file delete O.K." +
                            Error("Can't change directory DISK3") +
                            "\nC.TXT file delete O.K." + BuildOutput());
  EXPECT_FALSE(Exists("DISK0"));
  EXPECT_FALSE(Exists("DISK2"));
  EXPECT_FALSE(Exists("DISK5"));
  EXPECT_FALSE(Exists("DISK1/sub"));
  EXPECT_EQ(Snapshot({"DISK999", "DISK01", "DISK3"}), kept);
  EXPECT_EQ(run.status, 0u);
}

// After a removal that failed deep inside an old disk, the next disk and the
// new DISK1 are handled in the base directory again.
TEST_F(OldDisksTest, AFailedRemovalReturnsToTheBaseDirectory) {
  WriteFile("DISK2/sub/A.TXT", "a");
  WriteFile("DISK2/sub/RO.TXT", "read-only");
  MakeReadOnly("DISK2/sub/RO.TXT");
  WriteFile("DISK5/C.TXT", "c");

  BuildRun run = Run({});

  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + "\nA.TXT file delete O.K." +
                            Error("Undelete RO.TXT file.") +
                            "\nC.TXT file delete O.K." + BuildOutput());
  EXPECT_EQ(ReadFile("DISK2/sub/RO.TXT"), "read-only");
  EXPECT_FALSE(Exists("DISK5"));
  EXPECT_FALSE(Exists("DISK2/sub/DISK1"));
  EXPECT_FALSE(Exists("DISK2/sub/TEMP"));
  EXPECT_TRUE(Exists("DISK1/root/A.DAT"));
  EXPECT_EQ(run.status, 0u);
}

TEST_F(OldDisksTest, ADisk1ThatStaysStopsTheBuild) {
  WriteFile("DISK1/RO.TXT", "read-only");
  MakeReadOnly("DISK1/RO.TXT");
  BuildRun run = Run({});
  EXPECT_EQ(run.output, Banner() + DiskSize(1400) +
                            Error("Undelete RO.TXT file.") +
                            Error("Can't make DISK1 directory") + Prompt());
  EXPECT_EQ(run.status, 1u);
  EXPECT_TRUE(CompressorLog().empty());
}

TEST_F(OldDisksTest, ADotFileKeepsItsDiskDirectory) {
  WriteFile("DISK2/.keep", "kept");
  WriteFile("DISK2/B.TXT", "b");
  BuildRun run = Run({});
  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + "\nB.TXT file delete O.K." +
                            Error("Undelete DISK2 directory.") + BuildOutput());
  EXPECT_EQ(ReadFile("DISK2/.keep"), "kept");
}

// A link inside an old disk, or an old disk that is itself a link, goes as
// a link: what it points to stays untouched.
TEST_F(OldDisksTest, LinksAreRemovedWithoutFollowingThem) {
  if (!IsPosixHost()) GTEST_SKIP() << "symbolic links are made on POSIX hosts";
  WriteFile("elsewhere/O.TXT", "outside");
  WriteFile("elsewhere/sub/P.TXT", "outside too");
  WriteFile("DISK2/F.TXT", "f");
  namespace fs = std::filesystem;
  fs::create_directory_symlink(Path("elsewhere"), Path("DISK2/link"));
  fs::create_directory_symlink(Path("elsewhere"), Path("DISK6"));
  auto outside = Snapshot({"elsewhere"});

  BuildRun run = Run({});

  EXPECT_EQ(run.output, Banner() + DiskSize(1400) + "\nF.TXT file delete O.K." +
                            "\nlink file delete O.K." +
                            "\nDISK6 file delete O.K." + BuildOutput());
  EXPECT_FALSE(Exists("DISK2"));
  EXPECT_FALSE(Exists("DISK6"));
  EXPECT_EQ(Snapshot({"elsewhere"}), outside);
  EXPECT_EQ(run.status, 0u);
}

}  // namespace
