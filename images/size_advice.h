// The SIZE= at which the builder's disks always fit a floppy format. The
// builder charges files in units of 512 bytes, 512 for each folder it makes
// and the install library exactly; an image rounds each file to its
// clusters and gives each folder clusters for its entries. The difference
// is bounded per file and per folder, and that bound is taken off the
// format's room.
#pragma once

#include <cstdint>

#include "images/fat_format.h"

struct DiskShape {
  uint32_t files;          // packed files, the background picture included
  uint32_t folders;        // every folder below the disk's root
  uint32_t libraryFiles;   // disk 1: the install library's files, else 0
  uint32_t manifestBytes;  // disk 1: setup.inf's size, else 0
};

// The bytes a disk of that shape may be charged and still fit format,
// whatever the files' sizes, when its names take one entry each (8.3 in
// one case per part); 0 when none. Per packed file the image may need
// cluster - 512 bytes more than the charge and 32 for its entry; per folder
// a cluster of slack and its "." and ".."; per library file cluster - 1.
uint64_t ChargeThatAlwaysFits(const FloppyFormat& format,
                              const DiskShape& shape);

// The largest SIZE= (thousands of bytes) whose disks of that shape always
// fit: the builder's first fit leaves a disk up to 1023 bytes over SIZE.
uint32_t SizeThatAlwaysFits(const FloppyFormat& format, const DiskShape& shape);

// The same whatever the number of files: a packed file is never charged
// less than 512 bytes, so a disk at SIZE= S holds at most (S*1000 + 1023)
// / 512 of them.
uint32_t SizeThatAlwaysFitsAnyFiles(const FloppyFormat& format,
                                    uint32_t folders);
