/*
 * Checks the text that goes to Program Manager and the text that records it for the uninstaller.
 * Names are put between quotes in a bracketed command, and a name that could close the quotes or
 * start a second command is refused. The same kind of names then goes through the uninstall log:
 * lines are formatted from entries, written to a file and read back as entries. Both halves use
 * names with commas and parentheses, since those characters also separate the fields.
 */
#include "installer/progman_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/uninstall_log.h"

namespace {

TEST(ProgmanCommandsTest, NamesAreQuotedAndWhatCouldEndACommandIsRefused) {
  struct Case {
    const char* verb;
    const char* first;
    const char* second;
    const char* want;  // nullptr: refused
  } cases[] = {
      {"CreateGroup", "Velkor", nullptr, "[CreateGroup(\"Velkor\")]"},
      {"CreateGroup", "Tools, Games (32)", nullptr,
       "[CreateGroup(\"Tools, Games (32)\")]"},
      {"AddItem", "C:\\Program Files\\V\\V.EXE", "V's (Sample), 2",
       "[AddItem(\"C:\\Program Files\\V\\V.EXE\",\"V's (Sample), 2\")]"},
      {"CreateGroup", "", nullptr, nullptr},
      {"CreateGroup", "a\")][DeleteGroup(\"b", nullptr, nullptr},
      {"AddItem", "V.EXE", "x][ExitProgman(0)", nullptr},
      {"AddItem", "V.EXE", "line\r\nbreak", nullptr},
      {"AddItem", "V.EXE", "tab\there", nullptr},
  };
  // Brackets, a double quote, control characters and an empty first name are each refused
  // outright, not escaped or dropped. Commas, parentheses and apostrophes pass unchanged because
  // the quotes hold them.
  for (const Case& c : cases) {
    char out[256] = "untouched";
    int made = FormatProgmanCommand(out, sizeof out, c.verb, c.first, c.second);
    if (c.want) {
      EXPECT_TRUE(made) << c.first;
      EXPECT_STREQ(out, c.want);
    } else {
      EXPECT_FALSE(made) << c.first;
    }
  }
  // The command has 23 characters and needs 24 bytes with its terminator. It must fail in 8, since
  // half a command must not be sent.
  char small[8];
  EXPECT_FALSE(FormatProgmanCommand(small, sizeof small, "CreateGroup",
                                    "Velkor", nullptr));
  // An [Icons] line's item: its icon file quoted, its index a number; the
  // icon file is held to the same rules as the names.
  char out[256];
  ASSERT_TRUE(FormatProgmanAddItem(out, sizeof out, "C:\\V\\V.EXE /x", "V",
                                   "C:\\W\\SHELL32.DLL", -23));
  EXPECT_STREQ(
      out, "[AddItem(\"C:\\V\\V.EXE /x\",\"V\",\"C:\\W\\SHELL32.DLL\",-23)]");
  // Without an icon file the index has nothing to count in, so the 5 is left out along with the
  // file.
  ASSERT_TRUE(FormatProgmanAddItem(out, sizeof out, "V.EXE", "V", "", 5));
  EXPECT_STREQ(out, "[AddItem(\"V.EXE\",\"V\")]");
  EXPECT_FALSE(
      FormatProgmanAddItem(out, sizeof out, "V.EXE", "V", "I.ICO\")]", 0));
}

// The uninstall log's Program Manager lines read back as they were written,
// commas and parentheses in the names included; damaged ones are refused.
TEST(ProgmanCommandsTest, UninstallLogLinesRoundTrip) {
  // The braces zero the whole entry, so the fields not set here hold nothing by chance.
  UninstallEntry item{};
  item.kind = static_cast<int32_t>(UninstallKind::kProgmanItem);
  snprintf(item.path, sizeof item.path, "%s", "Tools, Games (32)");
  snprintf(item.note, sizeof item.note, "%s", "V's (Sample), 2");
  UninstallEntry group{};
  group.kind = static_cast<int32_t>(UninstallKind::kProgmanGroup);
  snprintf(group.path, sizeof group.path, "%s", "Tools, Games (32)");
  char itemLine[1024], groupLine[1024];
  ASSERT_TRUE(FormatUninstallLine(item, itemLine, sizeof itemLine));
  ASSERT_TRUE(FormatUninstallLine(group, groupLine, sizeof groupLine));
  EXPECT_STREQ(itemLine,
               "progman-item=\"Tools, Games (32)\",\"V's (Sample), 2\"\r\n");
  EXPECT_STREQ(groupLine, "progman-group=\"Tools, Games (32)\"\r\n");

  std::string path = ::testing::TempDir() + "progman_UNINSTAL.LOG";
  // The empty string is the undamaged log. The others lack the item's second name, lack the
  // quotes, or carry on after the closing quote.
  for (const char* damaged :
       {"", "progman-item=\"a\"\r\n", "progman-group=a\r\n",
        "progman-item=\"a\",\"b\"x\r\n"}) {
    // Binary mode keeps each \r\n as written; text mode on Windows would turn it into \r\r\n.
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fprintf(file, "[install]\r\nkey=K\r\ntitle=T\r\n%s%s%s", groupLine,
            itemLine, damaged);
    fclose(file);
    RecordArray entries(sizeof(UninstallEntry));
    char message[512] = "";
    int read = ReadUninstallLog(path.c_str(), entries, message, sizeof message);
    // One damaged line refuses the whole log, although the lines before it are good.
    if (damaged[0]) {
      EXPECT_FALSE(read) << damaged;
      continue;
    }
    ASSERT_TRUE(read) << message;
    // Entries keep the order of the file: the group is 1 and the item 2, after entry 0 for what
    // comes before them.
    ASSERT_EQ(entries.Count(), 3u);
    UninstallEntry got;
    entries.GetRecord(&got, 1);
    EXPECT_EQ(got.kind, group.kind);
    EXPECT_STREQ(got.path, group.path);
    entries.GetRecord(&got, 2);
    EXPECT_EQ(got.kind, item.kind);
    EXPECT_STREQ(got.path, item.path);
    EXPECT_STREQ(got.note, item.note);
  }
  remove(path.c_str());
}

}  // namespace
