// Unit tests of builder parts whose limits no end-to-end build reaches
// easily: the cut of long error texts, the echo's quoting, the name checks.
#include <string>

#include "builder/build_context.h"
#include "builder/disk_ledger.h"
#include "builder/outside_command.h"
#include "builder/setup_manifest.h"
#include "builder/source_names.h"
#include "gtest/gtest.h"
#include "platform/name_lookup.h"

namespace {

// The limit counts the formatted text alone, not the "\nError: " before it. The second, short
// report shows that nothing of the cut text carries over into the next one.
TEST(ReportErrorTest, CutsTextsLongerThan999Characters) {
  std::string text(2500, 'x');
  testing::internal::CaptureStdout();
  ReportError("%s", text.c_str());
  ReportError("short %d", 7);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "\nError: " + std::string(999, 'x') + "\nError: short 7");
}

// Each echoed argument brings its own leading blank. Quotes appear only where they are needed, an
// empty argument becomes a visible pair of them, and a double quote inside gets a backslash.
TEST(CommandArgumentTest, QuotesWhatACommandProcessorWouldRead) {
  // Taken from the platform, because the host's own separator must pass without quotes.
  const std::string separator(1, kPathSeparator);
  const struct {
    std::string argument;
    std::string echoed;
  } cases[] = {
      {"PLAIN.TXT", " PLAIN.TXT"},
      {"caf\xE9", " caf\xE9"},
      {"dir" + separator + "name", " dir" + separator + "name"},
      {"a b", " \"a b\""},
      {"", " \"\""},
      {"a&b", " \"a&b\""},
      {"$(x)", " \"$(x)\""},
      {"`x`", " \"`x`\""},
      {"50%", " \"50%\""},
      {"a^b", " \"a^b\""},
      {"a;b", " \"a;b\""},
      {"it's", " \"it's\""},
      {"say \"hi\"", " \"say \\\"hi\\\"\""},
  };
  for (const auto& c : cases) {
    char line[64] = "";
    ASSERT_TRUE(AppendCommandArgument(line, sizeof line, c.argument.c_str()))
        << c.argument;
    EXPECT_EQ(std::string(line), c.echoed) << c.argument;
  }
}

// Eight bytes hold seven characters and the terminator, and "cmd" plus " abc" uses them all.
TEST(CommandArgumentTest, RefusesALineThatDoesNotFit) {
  char line[8] = "cmd";
  EXPECT_TRUE(AppendCommandArgument(line, sizeof line, "abc"));  // 7 chars
  EXPECT_EQ(std::string(line), "cmd abc");
  // Even an empty argument needs three characters, a blank and two quotes, and the line is already
  // full.
  EXPECT_FALSE(AppendCommandArgument(line, sizeof line, ""));
  char quoted[8] = "cmd";
  // Unquoted, "cmd a b" would fit with its 7 characters. The quotes make it 9, so they have to
  // count towards the room.
  EXPECT_FALSE(AppendCommandArgument(quoted, sizeof quoted, "a b"));
}

// Characters that only a command processor treats specially, such as & or %, are allowed in names;
// the quoting of the echo deals with those.
TEST(SourceNamesTest, KnowsWhatAWindowsDiskCannotHold) {
  for (const char* bad : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b",
                          "a>b", "a|b", "a\tb", "\x1F"})
    EXPECT_TRUE(HasForbiddenCharacter(bad)) << bad;
  for (const char* good :
       {"a b", "a;b&c", "caf\xE9", "$(x)", "50%", "a^b", "it's", "~1"})
    EXPECT_FALSE(HasForbiddenCharacter(good)) << good;
  EXPECT_TRUE(SameNameButCase("Readme.txt", "README.TXT"));
  EXPECT_FALSE(SameNameButCase("Readme.txt", "Readme.txt2"));
  // Case is folded for ASCII letters only: bytes E9 and C9, a Latin-1 letter pair, count as
  // different.
  EXPECT_FALSE(SameNameButCase("caf\xE9", "CAF\xC9"));
}

// A line that cannot be stored is refused, so that the placement can stop
// the build instead of leaving a placed file without its line.
TEST(ManifestLineTest, RefusesWhatARecordCannotHoldOrTheListCannotTake) {
  // The list is shared by the whole program, so it is emptied before and after the test.
  manifestLines.Clear();
  // 258 characters and the line end make 259, the longest line accepted; one more is refused.
  EXPECT_EQ(AddManifestLine(0, (std::string(258, 'x') + "\n").c_str()), 1);
  EXPECT_EQ(AddManifestLine(0, (std::string(259, 'x') + "\n").c_str()), 0);
  // This short line would fit, so its refusal comes from the memory fault alone. The fault is
  // lifted with -1 before anything else runs.
  SetMemoryFault(MemorySource::kMovableBlock, 0);
  EXPECT_EQ(AddManifestLine(1, "  2,       A.DAT,1992,01,30,       7,root,\n"),
            0);
  SetMemoryFault(MemorySource::kMovableBlock, -1);
  // Only the first line counts: neither refusal left a record behind.
  EXPECT_EQ(manifestLines.Count(), 1u);
  manifestLines.Clear();
}

// Disk index 0 is written as 1. The number is padded to 3 places, the name to 12 and the size to
// 8, and longer values widen their field instead of being cut.
TEST(ManifestLineTest, FormsTheSevenFieldsWithMinimumWidths) {
  const struct {
    int32_t diskIndex;
    const char* name;
    uint32_t size;
    const char* relative;
    const char* line;
  } cases[] = {
      {0, "APP.EXE", 45056, "root",
       "  1,     APP.EXE,1992,01,30,   45056,root,\n"},
      {1, "DATA.DAT", 1500000, "root\\data",
       "  2,    DATA.DAT,1992,01,30, 1500000,root\\data,\n"},
      {99, "VERYLONGNAME.DLL", 123456789, "system",
       "100,VERYLONGNAME.DLL,1992,01,30,123456789,system,\n"},
      {0, "A,B", 0, "root", "  1,         A,B,1992,01,30,       0,root,\n"},
  };
  for (const auto& c : cases) {
    char line[kPathRoom];
    ASSERT_TRUE(
        FormatManifestLine(line, c.diskIndex, c.name, c.size, c.relative))
        << c.name;
    EXPECT_STREQ(line, c.line);
  }
  // 39 characters around the directory, its line end included: 259 fit.
  char line[kPathRoom];
  EXPECT_TRUE(
      FormatManifestLine(line, 0, "A", 1, std::string(220, 'd').c_str()));
  EXPECT_FALSE(
      FormatManifestLine(line, 0, "A", 1, std::string(221, 'd').c_str()));
}

// The ledger tests against the capacity it was given, first fit.
TEST(DiskLedgerTest, ChoosesTheFirstOpenDiskWithRoom) {
  // The usage table and the capacity are global, so both are put back at the end for other tests.
  DiskUsageTable saved = diskUsage;
  uint32_t savedSetting = DiskCapacitySetting();
  SetDiskCapacity(1400);
  EXPECT_EQ(DiskCapacityBytes(), 1400000u);
  diskUsage = DiskUsageTable{};
  diskUsage.committedBytes[0] = 1399000;
  // Exactly 1000 bytes are left on disk 0, so 1000 fits and 1001 does not. Index 1 is then a disk
  // not yet open.
  EXPECT_EQ(FindDiskFor(1000), 0);
  EXPECT_EQ(FindDiskFor(1001), 1);
  diskUsage.lastDiskIndex = 1;
  diskUsage.committedBytes[1] = 1000;
  EXPECT_EQ(FindDiskFor(1001), 1);
  // The search starts at disk 0 again, so a small file still fills a gap left on an earlier disk.
  EXPECT_EQ(FindDiskFor(500), 0);
  // Added in 32 bits, 1399000 + 4294967295 would wrap to 1398999 and seem to fit. The answer must
  // be the next unopened disk.
  EXPECT_EQ(FindDiskFor(UINT32_MAX), 2);
  diskUsage = saved;
  SetDiskCapacity(savedSetting);
}

}  // namespace
