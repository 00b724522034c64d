#include "images/fat_format.h"

#include "images/text_case.h"

namespace {

// The four standard PC floppy formats, then the distribution format of 21
// sectors a track in its two cluster sizes. Each FAT is the smallest that
// holds an entry for every cluster: with 2048-byte clusters 3 sectors hold
// 1024 entries for 838 clusters (2 would hold 682); with 1024-byte clusters
// 5 sectors hold 1706 for 1674 (4 would hold 1365).
const FloppyFormat kFormats[] = {
    // name, title, sectors, per cluster, root, per FAT, per track, heads,
    // media
    {"1440", "1.44 MB", 2880, 1, 224, 9, 18, 2, 0xF0},
    {"1200", "1.2 MB", 2400, 1, 224, 7, 15, 2, 0xF9},
    {"720", "720 KB", 1440, 2, 112, 3, 9, 2, 0xF9},
    {"2880", "2.88 MB", 5760, 2, 240, 9, 36, 2, 0xF0},
    {"dmf", "1.68 MB DMF", 3360, 4, 16, 3, 21, 2, 0xF0},
    {"dmf1024", "1.68 MB DMF1024", 3360, 2, 16, 5, 21, 2, 0xF0},
};

}  // namespace

const FloppyFormat* FindFloppyFormat(const std::string& name) {
  for (const FloppyFormat& format : kFormats) {
    if (UpperCased(name) == UpperCased(format.name)) return &format;
  }
  return nullptr;
}

std::string FloppyFormatNames(const char* separator) {
  std::string names;
  for (const FloppyFormat& format : kFormats) {
    if (!names.empty()) names += separator;
    names += format.name;
  }
  return names;
}

uint32_t ClusterBytes(const FloppyFormat& format) {
  return format.sectorsPerCluster * kSectorBytes;
}

uint32_t RootSectors(const FloppyFormat& format) {
  return (format.rootEntries * kEntryBytes + kSectorBytes - 1) / kSectorBytes;
}

uint32_t FirstDataSector(const FloppyFormat& format) {
  return kReservedSectors + kFatCount * format.sectorsPerFat +
         RootSectors(format);
}

uint32_t DataClusters(const FloppyFormat& format) {
  return (format.totalSectors - FirstDataSector(format)) /
         format.sectorsPerCluster;
}

uint32_t ImageBytes(const FloppyFormat& format) {
  return format.totalSectors * kSectorBytes;
}
