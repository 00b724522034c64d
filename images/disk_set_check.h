// Is a disk set sound? Every file that setup.inf lists is looked for on its
// disk, expanded with the project's decoder, checked against the manifest's
// size and, where the product tree is in the base directory, against the
// source byte for byte; files that nothing lists, disks over their capacity
// and a disk 1 that cannot start an install are found as well.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of setup.inf, as the manifest reader gives it.
struct SetLine {
  uint32_t disk;  // 1..100
  uint32_t line;  // its line number in setup.inf
  uint32_t size;  // the expanded size
  std::string name;
  std::string directory;  // "root\\doc"
};

struct SetCheckOptions {
  uint32_t sizeSetting;  // the builder's SIZE= in thousands of bytes; 0: none
};

struct SetReport {
  std::vector<std::string> lines;  // problems, notes and summaries, in order
  uint32_t problems;
};

// Checks the set in base against lines. Never changes anything.
void CheckDiskSet(const std::string& base, const std::vector<SetLine>& lines,
                  const SetCheckOptions& options, SetReport* report);
