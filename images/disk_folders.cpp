/*
 * Finds the numbered disk folders directly under a base folder and returns them sorted by number.
 * Entry names pass through a strict parser, and only directories it accepts are kept. The list
 * counts only when 1 is returned: after a 0, error gives the reason and the list may still hold
 * entries.
 */
#include "images/disk_folders.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/directories.h"
#include "platform/directory_search.h"
#include "platform/name_lookup.h"

namespace {

// n of a name "DISKn", or 0 when it is not one.
uint32_t DiskNumberOf(const char* name) {
  static const char kPrefix[] = "DISK";
  for (int i = 0; i < 4; ++i) {
    // A name shorter than the prefix ends the loop here, as its closing zero differs from the
    // letter.
    if (UpperAscii(name[i]) != kPrefix[i]) return 0;
  }
  const char* digits = name + 4;
  // Refusing a leading zero gives each number a single spelling apart from case: DISK01 is not
  // disk 1.
  if (digits[0] < '1' || digits[0] > '9') return 0;
  uint32_t number = 0;
  for (const char* p = digits; *p != '\0'; ++p) {
    // The bound is tested before multiplying, so number stays at or below 999999 and cannot
    // overflow.
    if (*p < '0' || *p > '9' || number > 99999) return 0;
    number = number * 10 + (*p - '0');
  }
  return number;
}

}  // namespace

std::string JoinDiskPath(const std::string& base, const std::string& name) {
  if (!base.empty() && (base.back() == '/' || base.back() == '\\')) {
    return base + name;
  }
  return base + kPathSeparator + name;
}

int FindDiskFolders(const std::string& base, std::vector<DiskFolder>* folders,
                    std::string* error) {
  folders->clear();
  FoundEntry found;
  SearchHandle search =
      FindFirstEntry(JoinDiskPath(base, "*.*").c_str(), &found);
  if (search == kNoSearch) {
    *error = base + (PathExists(base.c_str())
                         ? ": not a folder, or it cannot be read"
                         : ": no such folder");
    return 0;
  }
  do {
    uint32_t number = DiskNumberOf(found.name);
    if (number != 0 && (found.attributes & kFoundDirectory) != 0) {
      folders->push_back({number, JoinDiskPath(base, found.name)});
    }
  } while (FindNextEntry(search, &found) == 0);
  CloseSearch(search);
  std::sort(folders->begin(), folders->end(),
            [](const DiskFolder& a, const DiskFolder& b) {
              return a.number < b.number;
            });
  // After the sort equal numbers are neighbours, so one pass finds them.
  for (size_t i = 1; i < folders->size(); ++i) {
    if ((*folders)[i].number == (*folders)[i - 1].number) {
      *error = base + ": two folders name disk " +
               std::to_string((*folders)[i].number) +
               " (they differ only in case)";
      return 0;
    }
  }
  if (folders->empty()) {
    *error = base + ": holds no disk folder (DISK1, DISK2, ...)";
    return 0;
  }
  return 1;
}
