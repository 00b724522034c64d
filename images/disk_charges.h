// A disk's bytes as the builder reckons them: compressed files and pictures
// in whole units of 512 bytes, 512 for each folder it made on the disk, the
// install library at exact sizes. diskcheck recomputes this from what is on
// the disks, to find a disk that is over its capacity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One packed file of a disk, in the order setup.inf lists it (the order the
// builder placed it in).
struct ChargedFile {
  std::string directory;  // relative folder, e.g. "root\\doc"
  uint32_t compressedSize;
};

struct DiskContent {
  std::vector<ChargedFile> files;
  uint64_t libraryBytes;  // the install library's files (disk 1 only)
  int hasPicture;
  uint32_t pictureSize;  // the compressed background picture
};

// A size raised to a multiple of 512: 0 stays 0, 1 to 512 become 512.
uint64_t RaisedTo512(uint64_t size);

// The committed bytes of one disk. A folder costs 512 when a file is the
// first to need it on that disk; a file whose folder was made already, also
// as a parent of a deeper one, adds only its raised size.
uint64_t ChargedBytes(const DiskContent& disk);

// How a disk's charges stand to its capacity. The builder tests a file's
// exact size against the room left and charges, after the test, the size
// raised to 512 and 512 for a folder it makes: a disk it filled may end up to
// kBuilderOverrun bytes above the capacity, by its own rules.
constexpr uint64_t kBuilderOverrun = 1023;
enum class CapacityFit { kWithin, kBuilderOverrun, kOver };
CapacityFit FitCapacity(uint64_t charged, uint64_t capacity);
