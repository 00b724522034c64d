#include "images/fat_format.h"

namespace {

// The standard geometries of the four PC floppy formats.
const FloppyFormat kFormats[] = {
    // kB, sectors, per cluster, root, per FAT, per track, heads, media, name
    {1440, 2880, 1, 224, 9, 18, 2, 0xF0, "1.44 MB"},
    {1200, 2400, 1, 224, 7, 15, 2, 0xF9, "1.2 MB"},
    {720, 1440, 2, 112, 3, 9, 2, 0xF9, "720 KB"},
    {2880, 5760, 2, 240, 9, 36, 2, 0xF0, "2.88 MB"},
};

}  // namespace

const FloppyFormat* FindFloppyFormat(uint32_t kilobytes) {
  for (const FloppyFormat& format : kFormats) {
    if (format.kilobytes == kilobytes) return &format;
  }
  return nullptr;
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
