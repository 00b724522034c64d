// Unit tests of builder parts whose limits no end-to-end build reaches
// easily: the cut of long error texts, the echo's quoting, the name checks.
#include <string>

#include "builder/build_context.h"
#include "builder/outside_command.h"
#include "builder/setup_manifest.h"
#include "builder/source_names.h"
#include "gtest/gtest.h"

namespace {

TEST(ReportErrorTest, CutsTextsLongerThan999Characters) {
  std::string text(2500, 'x');
  testing::internal::CaptureStdout();
  ReportError("%s", text.c_str());
  ReportError("short %d", 7);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "\nError: " + std::string(999, 'x') + "\nError: short 7");
}

TEST(CommandArgumentTest, QuotesWhatACommandProcessorWouldRead) {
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

TEST(CommandArgumentTest, RefusesALineThatDoesNotFit) {
  char line[8] = "cmd";
  EXPECT_TRUE(AppendCommandArgument(line, sizeof line, "abc"));  // 7 chars
  EXPECT_EQ(std::string(line), "cmd abc");
  EXPECT_FALSE(AppendCommandArgument(line, sizeof line, ""));
  char quoted[8] = "cmd";
  EXPECT_FALSE(AppendCommandArgument(quoted, sizeof quoted, "a b"));
}

TEST(SourceNamesTest, KnowsWhatAWindowsDiskCannotHold) {
  for (const char* bad : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b",
                          "a>b", "a|b", "a\tb", "\x1F"})
    EXPECT_TRUE(HasForbiddenCharacter(bad)) << bad;
  for (const char* good :
       {"a b", "a;b&c", "caf\xE9", "$(x)", "50%", "a^b", "it's", "~1"})
    EXPECT_FALSE(HasForbiddenCharacter(good)) << good;
  EXPECT_TRUE(SameNameButCase("Readme.txt", "README.TXT"));
  EXPECT_FALSE(SameNameButCase("Readme.txt", "Readme.txt2"));
  EXPECT_FALSE(SameNameButCase("caf\xE9", "CAF\xC9"));
}

// A line that cannot be stored is refused, so that the placement can stop
// the build instead of leaving a placed file without its line.
TEST(ManifestLineTest, RefusesWhatARecordCannotHoldOrTheListCannotTake) {
  manifestLines.Clear();
  EXPECT_EQ(AddManifestLine(0, (std::string(258, 'x') + "\n").c_str()), 1);
  EXPECT_EQ(AddManifestLine(0, (std::string(259, 'x') + "\n").c_str()), 0);
  SetMemoryFault(MemorySource::kMovableBlock, 0);
  EXPECT_EQ(AddManifestLine(1, "  2,       A.DAT,1992,01,30,       7,root,\n"),
            0);
  SetMemoryFault(MemorySource::kMovableBlock, -1);
  EXPECT_EQ(manifestLines.Count(), 1u);
  manifestLines.Clear();
}

}  // namespace
