/*
 * Runs the search for each disk of a set against real folders in a scratch directory. The fixture
 * writes three disks and reads the manifest from the first; FolderHoldsDisk and DiskLocator judge
 * a folder by that manifest. One locator serves a whole test, because it carries the folder found
 * last from one Locate call to the next. The observer plays the user, and its list of disks asked
 * for shows when the search had to ask.
 */
#include "installer/disk_locator.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/setup_manifest_reader.h"
#include "installer/tests/install_test_support.h"

namespace fs = std::filesystem;

namespace {

// Three disks, two files on disk 2.
const std::vector<SetFile> kSet = {
    {1, "root", "ONE.TXT", "one"},
    {2, "root\\doc", "TWO.TXT", "two"},
    {2, "root", "TWOB.TXT", "two b"},
    {3, "system", "THREE.DLL", "three"},
};

// Copies every file below from into to, merging with what is there.
void CopyTree(const std::string& from, const std::string& to) {
  // Names ending in a slash are skipped, so an empty folder is not made again in the copy.
  for (const auto& [relative, bytes] : ReadTree(from)) {
    if (relative.back() != '/') WriteFile(to + "/" + relative, bytes);
  }
}

class DiskLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteDiskSet(scratch_.Path(), kSet);
    char message[kManifestMessageRoom];
    std::string manifest = scratch_.Path("DISK1/setup.inf");
    ASSERT_EQ(
        ReadSetupManifest(manifest.c_str(), manifest_, message, sizeof message),
        1)
        << message;
  }
  std::string Disk(int n) { return scratch_.Path("DISK" + std::to_string(n)); }

  TestDirectory scratch_;
  RecordArray manifest_{sizeof(ManifestEntry)};
};

TEST_F(DiskLocatorTest, AFolderHoldsADiskWhenEveryFileIsThere) {
  EXPECT_EQ(FolderHoldsDisk(manifest_, 2, Disk(2).c_str()), 1);
  EXPECT_EQ(FolderHoldsDisk(manifest_, 2, Disk(3).c_str()), 0);
  EXPECT_EQ(FolderHoldsDisk(manifest_, 3, Disk(3).c_str()), 1);
  // Disk 2 has two files; with TWO.TXT still there, the loss of the other is enough to fail.
  fs::remove(Disk(2) + "/root/TWOB.TXT");
  EXPECT_EQ(FolderHoldsDisk(manifest_, 2, Disk(2).c_str()), 0);
  EXPECT_EQ(FolderHoldsDisk(manifest_, 2, scratch_.Path("nowhere").c_str()), 0);
}

TEST_F(DiskLocatorTest, FindsSiblingDisksOfAFolderSet) {
  RecordingObserver observer;
  DiskLocator locator(manifest_, Disk(1).c_str());
  for (int disk = 1; disk <= 3; ++disk) {
    ASSERT_EQ(locator.Locate(disk, observer), 1) << disk;
    EXPECT_EQ(fs::path(locator.Folder()), fs::path(Disk(disk)));
  }
  EXPECT_TRUE(observer.disksAskedFor.empty());
}

TEST_F(DiskLocatorTest, FindsASwappedDiskInTheSameFolder) {
  // One "drive" folder, not named DISK1, whose content is swapped on request.
  std::string drive = scratch_.Path("A");
  CopyTree(Disk(1), drive);
  RecordingObserver observer;
  // The drive is emptied first because CopyTree merges: files of the disk before would otherwise
  // stay and let the folder pass for both. DISK2 and DISK3 lie beside this folder all along, yet
  // they must be asked for.
  observer.answerDisk = [&](int disk) {
    fs::remove_all(drive);
    CopyTree(Disk(disk), drive);
    return drive;
  };
  DiskLocator locator(manifest_, drive.c_str());
  for (int disk = 1; disk <= 3; ++disk) {
    ASSERT_EQ(locator.Locate(disk, observer), 1) << disk;
    EXPECT_EQ(locator.Folder(), drive);
  }
  EXPECT_EQ(observer.disksAskedFor, (std::vector<int>{2, 3}));
}

// Disk 2 is asked for twice, as the first answer does not hold it; disk 3 is then found in the
// second answer, which leaves 2, 2 as the whole list.
TEST_F(DiskLocatorTest, TriesTheFolderTheUserNamedLastAndAsksAgain) {
  // Disks 2 and 3 lie together in one folder elsewhere: named once, it is
  // tried for disk 3 without asking.
  std::string elsewhere = scratch_.Path("elsewhere");
  CopyTree(Disk(2), elsewhere);
  CopyTree(Disk(3), elsewhere);
  std::string first = scratch_.Path("first");
  CopyTree(Disk(1), first);
  RecordingObserver observer;
  int answers = 0;
  observer.answerDisk = [&](int) {
    // A wrong folder first: the disk is asked for again.
    return ++answers == 1 ? scratch_.Path("wrong") : elsewhere;
  };
  DiskLocator locator(manifest_, first.c_str());
  ASSERT_EQ(locator.Locate(1, observer), 1);
  ASSERT_EQ(locator.Locate(2, observer), 1);
  ASSERT_EQ(locator.Locate(3, observer), 1);
  EXPECT_EQ(locator.Folder(), elsewhere);
  EXPECT_EQ(observer.disksAskedFor, (std::vector<int>{2, 2}));
}

TEST_F(DiskLocatorTest, TellsACancelFromNobodyToAsk) {
  // Without this the sibling folder would be found and nobody asked. An observer with no answer
  // set gives kCannotAsk, while an empty answer counts as a cancel, gives 0 and ends the asking
  // after one try.
  fs::remove_all(Disk(2));
  RecordingObserver silent;
  DiskLocator locator(manifest_, Disk(1).c_str());
  ASSERT_EQ(locator.Locate(1, silent), 1);
  EXPECT_EQ(locator.Locate(2, silent), kCannotAsk);
  RecordingObserver user;
  user.answerDisk = [](int) { return std::string(); };
  DiskLocator again(manifest_, Disk(1).c_str());
  ASSERT_EQ(again.Locate(1, user), 1);
  EXPECT_EQ(again.Locate(2, user), 0);
  EXPECT_EQ(user.disksAskedFor, (std::vector<int>{2}));
}

}  // namespace
