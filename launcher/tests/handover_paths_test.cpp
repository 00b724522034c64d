/*
 * Checks the formatters and the directory cut as plain text work, without touching a disk. Tables
 * of cases pin the edges: programs in a drive's root, directories with and without a final
 * backslash, and lengths on both sides of each limit. The file list and its order are fixed here
 * too, because the copying follows that array.
 */
#include "launcher/handover_paths.h"

#include <gtest/gtest.h>

#include <string>

TEST(HandoverPathsTest, CutToDirectoryKeepsTheDriveOfARootProgram) {
  struct Case {
    const char* path;
    const char* directory;
  } cases[] = {
      {"D:\\PKG\\DISK1\\LAUNCHER.EXE", "D:\\PKG\\DISK1"},
      {"A:\\LAUNCHER.EXE", "A:"},
      {"C:\\with blank\\launcher.exe", "C:\\with blank"},
      {"\\launcher.exe", "\\launcher.exe"},  // index 0 is never examined
      {"launcher.exe", "launcher.exe"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char buffer[kLauncherPathRoom];
    // CutToDirectory writes into its argument, so each literal is copied to a buffer first.
    snprintf(buffer, sizeof buffer, "%s", c.path);
    CutToDirectory(buffer);
    EXPECT_STREQ(buffer, c.directory) << c.path;
  }
}

TEST(HandoverPathsTest, PathsAndCommandAreBuiltFromTheDirectoryAsItIs) {
  char buffer[kLauncherPathRoom];
  ASSERT_TRUE(FormatSourcePath(buffer, sizeof buffer, "D:\\PKG\\DISK1",
                               "_install.ovr"));
  EXPECT_STREQ(buffer, "D:\\PKG\\DISK1\\_install.ovr");
  // "A:" is what CutToDirectory leaves for a root program; it must give the same path as "A:\".
  ASSERT_TRUE(FormatSourcePath(buffer, sizeof buffer, "A:", "setup.ini"));
  EXPECT_STREQ(buffer, "A:\\setup.ini");
  ASSERT_TRUE(FormatSourcePath(buffer, sizeof buffer, "A:\\", "setup.ini"));
  EXPECT_STREQ(buffer, "A:\\setup.ini");
  ASSERT_TRUE(FormatSourcePath(buffer, sizeof buffer, "", "lz32.dll"));
  EXPECT_STREQ(buffer, "\\lz32.dll");

  ASSERT_TRUE(FormatDestinationPath(buffer, sizeof buffer, "lzexpand.dll"));
  EXPECT_STREQ(buffer, "c:\\_install\\lzexpand.dll");

  ASSERT_TRUE(FormatHandOverCommand(buffer, sizeof buffer, "D:\\My Disk 1"));
  EXPECT_STREQ(buffer, "c:\\_install\\_install.ovr D:\\My Disk 1");
  ASSERT_TRUE(FormatHandOverCommand(buffer, sizeof buffer, "A:"));
  EXPECT_STREQ(buffer, "c:\\_install\\_install.ovr A:");
}

TEST(HandoverPathsTest, FilesAreCopiedEngineFirst) {
  const char* expected[] = {"_install.ovr", "setup.ini", "setup.inf",
                            "lzexpand.dll", "lz32.dll"};
  // The bound is the header's count, so a sixth engine file needs a sixth entry in expected, or
  // the loop reads past its end.
  for (int i = 0; i < kEngineFileCount; ++i) {
    EXPECT_STREQ(kEngineFiles[i], expected[i]);
  }
  EXPECT_STREQ(kStagingDirectory, "c:\\_install");
}

// The command "c:\_install\_install.ovr " takes 25 characters of the 259, and
// the longest source path adds "\_install.ovr", 13.
TEST(HandoverPathsTest, ADirectoryThatWouldBeCutIsRefused) {
  struct Case {
    size_t length;
    bool sourceFits, commandFits;
  } cases[] = {
      {200, true, true},  {234, true, true},   {235, true, false},
      {246, true, false}, {247, false, false}, {259, false, false},
  };
  for (const Case& c : cases) {
    // The drive prefix counts as 3 of the length, so a case below 3 would wrap around.
    std::string directory = "C:\\" + std::string(c.length - 3, 'd');
    char buffer[kLauncherPathRoom];
    EXPECT_EQ(FormatSourcePath(buffer, sizeof buffer, directory.c_str(),
                               "_install.ovr") == 1,
              c.sourceFits)
        << c.length;
    // After a refusal the buffer holds only the part that fitted, so the text is compared on
    // success alone.
    if (c.sourceFits) {
      EXPECT_EQ(std::string(buffer), directory + "\\_install.ovr");
    }
    EXPECT_EQ(
        FormatHandOverCommand(buffer, sizeof buffer, directory.c_str()) == 1,
        c.commandFits)
        << c.length;
    // From 235 to 246 the command alone causes the refusal.
    EXPECT_EQ(LauncherDirectoryFits(directory.c_str()) == 1,
              c.sourceFits && c.commandFits)
        << c.length;
  }
}
