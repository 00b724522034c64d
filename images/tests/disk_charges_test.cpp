/*
 * Pins down the charging rule of ChargedBytes and the limits of FitCapacity, each with a table of
 * cases.
 */
#include "images/disk_charges.h"

#include <gtest/gtest.h>

TEST(DiskCharges, FilesInUnitsOf512FoldersOnceLibraryExact) {
  // A 3000-byte file takes six units, 3072 bytes, and its new folder 512 more. Folder names match
  // in any case, so ROOT adds no second folder. When root\a\b comes first, one folder charge
  // covers it and its parents: 512 plus three files of 512. In the opposite order each new folder
  // is charged.
  struct Case {
    const char* what;
    DiskContent disk;
    uint64_t charged;
  } cases[] = {
      {"empty disk", {{}, 0, 0, 0}, 0},
      {"a 3000-byte file first in its folder",
       {{{"root", 3000}}, 0, 0, 0},
       3072 + 512},
      {"a second file of that folder adds only its size",
       {{{"root", 3000}, {"ROOT", 3000}}, 0, 0, 0},
       3072 + 512 + 3072},
      {"0 stays 0, 1 and 512 become 512, 513 becomes 1024",
       {{{"root", 0}, {"root", 1}, {"root", 512}, {"root", 513}}, 0, 0, 0},
       512 + 0 + 512 + 512 + 1024},
      {"a deeper folder made first makes its parents",
       {{{"root\\a\\b", 10}, {"root\\a", 10}, {"root", 10}}, 0, 0, 0},
       512 + 3 * 512},
      {"a parent made first does not make its child",
       {{{"root", 10}, {"root\\a", 10}}, 0, 0, 0},
       2 * 512 + 2 * 512},
      {"two trees", {{{"system", 10}, {"root", 10}}, 0, 0, 0}, 4 * 512},
      {"the library counts exactly, the picture raised",
       {{}, 1000, 1, 1000},
       1000 + 1024},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChargedBytes(c.disk), c.charged) << c.what;
  }
}

TEST(DiskCharges, TheBuildersOverrunIsWithinItsRules) {
  const uint64_t capacity = 1200000;
  // The overrun ends at 1023 bytes, 511 and 512 together; one byte more is over.
  struct Case {
    uint64_t charged;
    CapacityFit fit;
  } cases[] = {
      {0, CapacityFit::kWithin},
      {capacity, CapacityFit::kWithin},
      {capacity + 1, CapacityFit::kBuilderOverrun},
      {capacity + 511 + 512, CapacityFit::kBuilderOverrun},
      {capacity + 1024, CapacityFit::kOver},
      {capacity * 2, CapacityFit::kOver},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitCapacity(c.charged, capacity), c.fit) << c.charged;
  }
}
