/*
 * Checks how a disk gets its label from a product title, how that title is read from setup.ini,
 * and how the finished images are listed. The first two tests cover the two halves of one path:
 * ReadSetupTitle gives the title, or "" when there is none, and DiskLabelFromTitle turns "" into
 * DISK and the number. The last test feeds one pair of images to the three listing functions,
 * which must name them in the same order.
 */
#include "images/set_labels.h"

#include <gtest/gtest.h>

#include "images/set_listing.h"
#include "tests/support/test_support.h"

// A label has 11 characters, and the blank and number come off first: number 1 leaves 9, which
// "VELKOR SA" would fill, so the cut falls back to the end of "VELKOR". Number 100 leaves 7.
TEST(DiskLabels, TheTitleIsCutAtAWordToLeaveRoomForTheNumber) {
  struct Case {
    const char* title;
    uint32_t number;
    const char* label;
  } cases[] = {
      {"Velkor Sample Product", 1, "VELKOR 1"},    // "VELKOR SA" would cut
      {"Velkor Sample Product", 10, "VELKOR 10"},  // a word in two
      {"Velkor", 100, "VELKOR 100"},
      {"Big Game", 2, "BIG GAME 2"},
      {"Supercalifragilistic", 3, "SUPERCALI 3"},  // one word: cut in it
      {"  Two   words  ", 4, "TWO WORDS 4"},       // blanks run together
      {"A.B+C", 5, "A_B_C 5"},                     // not label characters
      {"Caf\xc3\xa9 Noir", 6, "CAF_ NOIR 6"},      // one '_' a character
      {"", 7, "DISK7"},
      {"   ", 8, "DISK8"},
  };
  for (const Case& c : cases) {
    std::string label = DiskLabelFromTitle(c.title, c.number);
    EXPECT_EQ(label, c.label) << c.title << " " << c.number;
    EXPECT_LE(label.size(), 11u) << c.title;
  }
}

TEST(DiskLabels, TheTitleIsReadFromTheSetupSection) {
  TestDirectory dir;
  struct Case {
    const char* ini;
    const char* title;
  } cases[] = {
      {"[Setup]\r\nTitle=Velkor Sample Product\r\nTarget=C:\\V\r\n",
       "Velkor Sample Product"},
      {"[Other]\nTitle=Wrong\n[ setup ]\n  title =  \"Quoted Title\"  \n",
       "Quoted Title"},
      {"[Setup]\nTarget=C:\\V\n[More]\nTitle=Not this one\n", ""},
      {"Title=Outside any section\n", ""},
  };
  for (const Case& c : cases) {
    dir.Write("setup.ini", c.ini);
    EXPECT_EQ(ReadSetupTitle(dir.Path("setup.ini")), c.title) << c.ini;
  }
  // A missing file gives the same "" as a file without a title.
  EXPECT_EQ(ReadSetupTitle(dir.Path("missing.ini")), "");
}

TEST(SetListing, TheSwapListsNameEveryImageInOrder) {
  std::vector<ListedImage> images = {{"DISK1.IMG", "VELKOR 1", 38, 1024},
                                     {"DISK2.IMG", "VELKOR 2", 1, 4096}};
  EXPECT_EQ(DosBoxMountLine(images),
            "imgmount a DISK1.IMG DISK2.IMG -t floppy");
  EXPECT_EQ(PlaylistText(images), "DISK1.IMG\nDISK2.IMG\n");
  std::string text =
      DisksListingText(images, *FindFloppyFormat("dmf"), "DISKS.M3U");
  EXPECT_EQ(text.find("2 disks, 1680 KB DMF images of 1720320 bytes each\r\n"),
            0u)
      << text;
  EXPECT_NE(text.find("DISK2.IMG     1720320 bytes  label VELKOR 2     1 file, "
                      "4096 bytes free\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("imgmount a DISK1.IMG DISK2.IMG -t floppy\r\n"),
            std::string::npos);
}
