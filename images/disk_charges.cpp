/*
 * Adds up what one disk's content costs in 512-byte units and rates such a sum against the disk's
 * capacity.
 */
#include "images/disk_charges.h"

#include <set>

#include "images/text_case.h"

uint64_t RaisedTo512(uint64_t size) { return (size + 511) / 512 * 512; }

uint64_t ChargedBytes(const DiskContent& disk) {
  uint64_t total = disk.libraryBytes;
  if (disk.hasPicture) total += RaisedTo512(disk.pictureSize);
  std::set<std::string> made;
  // Order matters: root\a\b followed by root\a costs 512 for folders, the other way round 1024.
  for (const ChargedFile& file : disk.files) {
    std::string folder = UpperCased(file.directory);
    if (made.count(folder) == 0) {
      total += 512;
      // Making root\a\b makes root and root\a as well.
      for (size_t at = folder.find('\\'); at != std::string::npos;
           at = folder.find('\\', at + 1)) {
        made.insert(folder.substr(0, at));
      }
      made.insert(folder);
    }
    total += RaisedTo512(file.compressedSize);
  }
  return total;
}

CapacityFit FitCapacity(uint64_t charged, uint64_t capacity) {
  if (charged <= capacity) return CapacityFit::kWithin;
  // The test above has ruled out a charge below the capacity, so the unsigned subtraction cannot
  // wrap.
  return charged - capacity <= kBuilderOverrun ? CapacityFit::kBuilderOverrun
                                               : CapacityFit::kOver;
}
