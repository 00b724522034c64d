// End-to-end: diskloom's command line. Accepted options build with the
// capacity they set; a rejected one prints the usage and touches nothing.
#include <string>
#include <vector>

#include "builder/tests/builder_fixture.h"

namespace {

// One command line and its outcome. A nonzero capacity selects the branch that expects a build and
// leaves rejected unread.
struct OptionCase {
  std::vector<std::string> arguments;
  uint32_t capacity;     // the capacity built with; 0 when rejected
  std::string rejected;  // what "Error Argument: " shows
};

class OptionTest : public BuilderTest,
                   public ::testing::WithParamInterface<OptionCase> {};

// Starts with a leftover DISK2/OLD.TXT, so both outcomes can be seen: an accepted line reports its
// deletion, a rejected one must leave it in place.
TEST_P(OptionTest, AcceptsOrRejectsTheCommandLine) {
  const OptionCase& c = GetParam();
  WriteInstallLibrary();
  WriteFileOfSize("root/A.DAT", 10);
  WriteFileOfSize("DISK2/OLD.TXT", 10);
  // Taken before the run, since the rejected branch compares the whole tree with it afterwards.
  auto before = Snapshot({""});

  BuildRun run = Run(c.arguments);

  if (c.capacity != 0) {
    EXPECT_EQ(run.output, Banner() + DiskSize(c.capacity) +
                              "\nOLD.TXT file delete O.K." +
                              InstallLibraryCopies() + CompressLine("A.DAT") +
                              Summary({1300 + 1024}) + Prompt());
    EXPECT_EQ(run.status, 0u);
  } else {
    EXPECT_EQ(run.output,
              Banner() + "Error Argument: " + c.rejected + Usage() + Prompt());
    EXPECT_EQ(run.status, 1u);
    EXPECT_EQ(Snapshot({""}), before) << "a directory was touched";
  }
}

// 5 + 70 + 4 characters make 79, which with the terminator fill the 80-byte work copy exactly. The
// last case adds one more zero.
const std::string kZeros(79 - 9, '0');  // "SIZE=" + zeros + "1500": 79

// The pairs 1199/1200 and 100000/100001 pin both ends of the accepted range, and 1400 is the
// capacity without SIZE. Of two valid SIZE arguments the later one wins, but one bad argument
// rejects the line even when a good one follows. Rejected text is shown in upper case, so "help"
// is expected as "HELP".
INSTANTIATE_TEST_SUITE_P(
    CommandLine, OptionTest,
    ::testing::Values(
        OptionCase{{}, 1400, ""}, OptionCase{{"size=1500"}, 1500, ""},
        OptionCase{{"SIZE=1200"}, 1200, ""},
        OptionCase{{"SIZE=100000"}, 100000, ""},
        OptionCase{{"SIZE=1440K"}, 1440, ""}, OptionCase{{"COMP=0"}, 1400, ""},
        OptionCase{{"SIZE=2000", "COMP=0"}, 2000, ""},
        OptionCase{{"comp=7", "Size=2000"}, 2000, ""},
        OptionCase{{"SIZE=2000", "SIZE=3000"}, 3000, ""},
        OptionCase{{"SIZE=" + kZeros + "1500"}, 1500, ""},
        OptionCase{{"SIZE=1199"}, 0, "SIZE=1199"},
        OptionCase{{"size=1199"}, 0, "SIZE=1199"},
        OptionCase{{"SIZE=100001"}, 0, "SIZE=100001"},
        OptionCase{{"SIZE="}, 0, "SIZE="},
        OptionCase{{"SIZE=ABC"}, 0, "SIZE=ABC"},
        OptionCase{
            {"SIZE=99999999999999999999"}, 0, "SIZE=99999999999999999999"},
        OptionCase{{"/?"}, 0, "/?"}, OptionCase{{"help"}, 0, "HELP"},
        OptionCase{{"SIZE=2000", "bogus"}, 0, "BOGUS"},
        OptionCase{{"SIZE=1199", "SIZE=2000"}, 0, "SIZE=1199"},
        // One character more than the 80-byte work copy holds.
        OptionCase{{"size=0" + kZeros + "1500"},
                   0,
                   "SIZE=0" + kZeros + "1500 (longer than 79 characters)"}));

}  // namespace
