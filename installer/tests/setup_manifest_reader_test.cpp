/*
 * Checks the manifest parser and the path rules with tables of good and bad input.
 * ParseManifestLine gets one line without its CR LF, while ReadManifestText gets a whole text,
 * where line ends, disk order and unsafe paths are tested as well. The last two tests call the
 * path checks directly, with near misses among the accepted and the refused.
 */
#include "installer/setup_manifest_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/path_safety.h"

namespace {

// One line and the fields expected from it. The defaults let a damaged case give only its text and
// disk 0, since nothing else is looked at once the line is refused.
struct LineCase {
  const char* text;
  int disk;  // 0: the line is damaged
  const char* name = "";
  uint32_t size = 0;
  const char* directory = "";
};

// Lines without their CR LF.
const LineCase kLines[] = {
    {"  1,     APP.EXE,1992,01,30,   45056,root,", 1, "APP.EXE", 45056, "root"},
    {"  2,    DATA.DAT,1992,01,30, 1500000,root\\data,", 2, "DATA.DAT", 1500000,
     "root\\data"},
    {"100,VERYLONGNAME.DLL,1992,01,30,123456789,system,", 100,
     "VERYLONGNAME.DLL", 123456789, "system"},
    {"1,A,1992,01,30,0,root,", 1, "A", 0, "root"},
    {"  1,   Read Me.txt,1992,01,30,     12,root,", 1, "Read Me.txt", 12,
     "root"},
    // A name may hold commas: the builder writes it unchanged.
    {"  1,   a,b,c.txt,1992,01,30,       5,root,", 1, "a,b,c.txt", 5, "root"},
    {"  1,       X.TXT,2003,12,31,4294967295,root\\a,b,", 1, "X.TXT",
     4294967295u, "root\\a,b"},
    // Damaged.
    {"", 0},
    {"  1,     APP.EXE,1992,01,30,   45056,root", 0},     // no last comma
    {"  1      APP.EXE,1992,01,30,   45056,root,", 0},    // no comma after disk
    {"  1,     APP.EXE,1992,01,30,   4x056,root,", 0},    // size not a number
    {"  1,     APP.EXE,1992,01,30,        ,root,", 0},    // size empty
    {"  1,     APP.EXE,1992,01,30,4294967296,root,", 0},  // size over 32 bits
    {"  0,     APP.EXE,1992,01,30,   45056,root,", 0},    // disk 0
    {"101,     APP.EXE,1992,01,30,   45056,root,", 0},    // disk 101
    {" -1,     APP.EXE,1992,01,30,   45056,root,", 0},
    {"   ,     APP.EXE,1992,01,30,   45056,root,", 0},
    {"  1,            ,1992,01,30,   45056,root,", 0},  // no name
    {"  1,     APP.EXE,92,01,30,   45056,root,", 0},    // short year
    {"  1,     APP.EXE,1992,13,30,   45056,root,", 0},  // month 13
    {"  1,     APP.EXE,1992,01,00,   45056,root,", 0},  // day 0
    {"  1,     APP.EXE,1992,1,30,   45056,root,", 0},
    {"  1,     APP.EXE,1992,01,30,   45056,,", 0},  // no folder
    {"  1,     APP.EXE,1992,01,30,   45056", 0},
};

// The table walks the edges of the fields: disks 1 and 100 pass while 0 and 101 fail, and a size
// of 4294967295, the largest 32-bit value, passes while 4294967296 fails. Commas may stand in the
// name and in the folder, so splitting at each comma would break a,b,c.txt into three fields.
TEST(ManifestLine, ReadsGoodLinesAndRefusesDamagedOnes) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.text);
    ManifestEntry entry;
    int parsed = ParseManifestLine(
        c.text, static_cast<uint32_t>(strlen(c.text)), &entry);
    ASSERT_EQ(parsed, c.disk != 0 ? 1 : 0);
    if (!parsed) continue;
    EXPECT_EQ(entry.disk, c.disk);
    EXPECT_STREQ(entry.name, c.name);
    EXPECT_EQ(entry.size, c.size);
    EXPECT_STREQ(entry.directory, c.directory);
  }
}

TEST(ManifestLine, KeepsTheDate) {
  const char text[] = "  1,       X.TXT,2003,12,31,       1,root,";
  ManifestEntry entry;
  ASSERT_EQ(ParseManifestLine(text, sizeof text - 1, &entry), 1);
  EXPECT_EQ(entry.year, 2003);
  EXPECT_EQ(entry.month, 12);
  EXPECT_EQ(entry.day, 31);
}

// A whole manifest text and its expected outcome. The message need only be the start of the one
// reported, so a case can leave out the path at its end.
struct FileCase {
  const char* what;
  std::string text;
  const char* message;  // "" when good
  uint32_t lines;
};

// Three good lines with rising disk numbers, each ending in CR LF. The cases below join them and
// cut one or two characters off an end to damage a line break.
const std::string kGood1 = "  1,     APP.EXE,1992,01,30,   45056,root,\r\n";
const std::string kGood2 =
    "  2,    DATA.DAT,1992,01,30, 1500000,root\\data,\r\n";
const std::string kGood3 = "  3,    MORE.DAT,1992,01,30,      10,system,\r\n";

TEST(SetupManifest, ChecksEveryLineBeforeKeepingAny) {
  // The case with a zero byte passes its length, 28, because a string built from the literal alone
  // would stop after the A.
  const FileCase cases[] = {
      {"empty", "", "", 0},
      {"three disks", kGood1 + kGood2 + kGood3, "", 3},
      {"same disk twice", kGood2 + kGood2, "", 2},
      {"disks out of order", kGood1 + kGood3 + kGood2,
       "setup.inf line 3 is damaged", 0},
      {"last line without CR LF", kGood1 + kGood2.substr(0, kGood2.size() - 2),
       "setup.inf line 2 is damaged", 0},
      {"LF alone", kGood1 + kGood2.substr(0, kGood2.size() - 2) + "\n",
       "setup.inf line 2 is damaged", 0},
      {"CR alone", kGood1.substr(0, kGood1.size() - 1) + kGood2,
       "setup.inf line 1 is damaged", 0},
      {"blank line", kGood1 + "\r\n" + kGood2, "setup.inf line 2 is damaged",
       0},
      {"damaged last line", kGood1 + kGood2 + "garbage\r\n",
       "setup.inf line 3 is damaged", 0},
      {"a zero byte",
       kGood1 + std::string("  1,A\0B,1992,01,30,1,root,\r\n", 28),
       "setup.inf line 2 is damaged", 0},
      {"parent folder",
       kGood1 + "  1,   EVIL.DLL,1992,01,30,       5,root\\..\\..,\r\n",
       "setup.inf line 2 names an unsafe path: root\\..\\..\\EVIL.DLL", 0},
      {"drive", "  1,   EVIL.DLL,1992,01,30,       5,C:\\WINDOWS,\r\n",
       "setup.inf line 1 names an unsafe path", 0},
      {"unknown tree", "  1,   EVIL.DLL,1992,01,30,       5,windows,\r\n",
       "setup.inf line 1 names an unsafe path", 0},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordArray entries(sizeof(ManifestEntry));
    char message[kManifestMessageRoom];
    int ok =
        ReadManifestText(c.text.data(), static_cast<uint32_t>(c.text.size()),
                         entries, message, sizeof message);
    // Empty text is good and gives 1 with no entries, so the return value, not the count, tells
    // success from refusal.
    EXPECT_EQ(ok, c.message[0] == '\0' ? 1 : 0) << message;
    EXPECT_EQ(std::string(message).substr(0, strlen(c.message)), c.message);
    EXPECT_EQ(entries.Count(), c.lines);
  }
}

TEST(SetupManifest, NumbersLinesAndCountsDisks) {
  std::string text = kGood1 + kGood2 + kGood3;
  RecordArray entries(sizeof(ManifestEntry));
  char message[kManifestMessageRoom];
  ASSERT_EQ(ReadManifestText(text.data(), static_cast<uint32_t>(text.size()),
                             entries, message, sizeof message),
            1);
  ManifestEntry entry;
  entries.GetRecord(&entry, 2);
  EXPECT_EQ(entry.line, 3);
  EXPECT_STREQ(entry.directory, "system");
  EXPECT_EQ(ManifestDiskCount(entries), 3);
  RecordArray none(sizeof(ManifestEntry));
  // An empty manifest still counts as one disk, not zero.
  EXPECT_EQ(ManifestDiskCount(none), 1);
}

TEST(PathSafety, RefusesWhatCouldLeaveItsDestination) {
  // Close to refused names but allowed: con1 and COM0 are not taken for devices, dots may lead or
  // stand inside, and bytes above ASCII pass.
  const char* const safeNames[] = {
      "APP.EXE", "Read Me.txt",  "a,b", "con1",      "COM0",
      "x.y.z",   "\xC7\xD1.TXT", "..a", "CONX .TXT", " CON.TXT"};
  for (const char* name : safeNames) EXPECT_EQ(IsSafeName(name), 1) << name;
  // Device names are refused in either case and with an extension too. A dot or blank at the end
  // is refused because Windows drops it, so the file would get another name than the one checked.
  const char* const hostileNames[] = {
      "", ".", "..", "a\\b", "a/b", "C:x", "a*", "a?", "a\"b", "a<b", "a>b",
      "a|b", "tab\there", "end.", "end ", "CON", "con.txt", "Nul", "aux.dat",
      "PRN", "COM1", "lpt9.x", "\x7f",
      // Windows drops the blanks before an extension: these are devices.
      "CON .TXT", "NUL  .A.B", "com1 .x", "Lpt2   .log"};
  for (const char* name : hostileNames) EXPECT_EQ(IsSafeName(name), 0) << name;

  // The first part must be a known tree, in either case, and is matched whole: rootx and sys below
  // are refused although they begin like root and system.
  const char* const safeFolders[] = {"root", "ROOT\\doc", "system",
                                     "ntsys32\\drivers\\etc", "Root\\a b\\c"};
  for (const char* d : safeFolders)
    EXPECT_EQ(IsSafeRelativeDirectory(d), 1) << d;
  // One bad part anywhere spoils the path, be it a dot part, a drive colon, a device name or the
  // empty part a doubled backslash makes. Forward slashes are refused too, since Windows also
  // splits paths there.
  const char* const hostileFolders[] = {"",
                                        "\\root",
                                        "root\\",
                                        "root\\\\doc",
                                        "root\\..",
                                        "root\\..\\..\\x",
                                        "root\\.",
                                        "..\\root",
                                        "C:\\root",
                                        "C:root",
                                        "root\\C:",
                                        "root/..",
                                        "root\\doc/..\\x",
                                        "windows",
                                        "rootx",
                                        "sys",
                                        "root\\con",
                                        "\\\\server\\share"};
  for (const char* d : hostileFolders) {
    EXPECT_EQ(IsSafeRelativeDirectory(d), 0) << d;
  }
}

// A Start-menu group: the names' rules, one backslash between them.
TEST(PathSafety, AGroupIsSafeNamesOnly) {
  // No tree name is asked for here: Velkor alone passes, where IsSafeRelativeDirectory wants a
  // known tree in front.
  const char* const safe[] = {"Velkor", "Acme\\Tools", "A b\\c.d", "..a"};
  for (const char* g : safe) EXPECT_EQ(IsSafeRelativePath(g), 1) << g;
  const char* const hostile[] = {"",
                                 "..",
                                 ".",
                                 "..\\..\\windows\\system32\\evil3",
                                 "a\\..\\b",
                                 "a\\.\\b",
                                 "\\a",
                                 "a\\",
                                 "a\\\\b",
                                 "a/b",
                                 "C:\\a",
                                 "\\\\server\\share",
                                 "con",
                                 "a\\NUL .X",
                                 "tab\there\\x",
                                 "a\\b.",
                                 "a\\b "};
  for (const char* g : hostile) EXPECT_EQ(IsSafeRelativePath(g), 0) << g;
}

}  // namespace
