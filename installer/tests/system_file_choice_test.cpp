/*
 * Checks which copy of a system file wins, the one present or the incoming one. Small helpers
 * build the stamps, and each row passes them to ChooseSystemFile in that order; swapping them
 * would turn the answers round.
 */
#include "installer/system_file_choice.h"

#include <gtest/gtest.h>

namespace {

FileStamp Versioned(uint64_t version, int64_t seconds = 1000) {
  return {1, version, 1, seconds};
}
FileStamp Dated(int64_t seconds) { return {0, 0, 1, seconds}; }
const FileStamp kNothingKnown = {0, 0, 0, 0};

constexpr uint64_t V(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  return a << 48 | b << 32 | c << 16 | d;
}

// If just one side has a version, the dates decide: a present file dated 5000 is kept over an
// incoming 9.0 dated 1000. With neither version nor date known, the incoming file replaces the
// present one.
TEST(SystemFileChoiceTest, VersionsDecideAndDatesOnlyWithoutThem) {
  struct Case {
    const char* what;
    FileStamp present, incoming;
    SystemFileChoice want;
  } cases[] = {
      {"newer version there", Versioned(V(2, 0, 0, 0)),
       Versioned(V(1, 0, 0, 0)), SystemFileChoice::kKeepNewer},
      {"older version there", Versioned(V(1, 0, 0, 0)),
       Versioned(V(2, 0, 0, 0)), SystemFileChoice::kReplace},
      {"same version", Versioned(V(4, 0, 950, 0)), Versioned(V(4, 0, 950, 0)),
       SystemFileChoice::kKeepSame},
      // The low words count too: 1.0.0.10 is newer than 1.0.0.9.
      {"build number", Versioned(V(1, 0, 0, 9)), Versioned(V(1, 0, 0, 10)),
       SystemFileChoice::kReplace},
      {"minor above major's weight", Versioned(V(1, 65535, 0, 0)),
       Versioned(V(2, 0, 0, 0)), SystemFileChoice::kReplace},
      // With versions, the dates do not matter.
      {"newer version but older date", Versioned(V(2, 0, 0, 0), 10),
       Versioned(V(1, 0, 0, 0), 99999), SystemFileChoice::kKeepNewer},
      {"newer date there", Dated(5000), Dated(1000),
       SystemFileChoice::kKeepNewer},
      {"older date there", Dated(1000), Dated(5000),
       SystemFileChoice::kReplace},
      {"same date", Dated(1000), Dated(1000), SystemFileChoice::kKeepSame},
      {"a second apart (FAT's grain)", Dated(1001), Dated(1000),
       SystemFileChoice::kKeepSame},
      {"only the set's file has a version", Dated(5000),
       Versioned(V(9, 0, 0, 0), 1000), SystemFileChoice::kKeepNewer},
      {"only the file there has a version", Versioned(V(1, 0, 0, 0), 1000),
       Dated(5000), SystemFileChoice::kReplace},
      {"nothing known", kNothingKnown, kNothingKnown,
       SystemFileChoice::kReplace},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseSystemFile(c.present, c.incoming), c.want) << c.what;
  }
}

}  // namespace
