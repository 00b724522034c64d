// The FAT12 floppy formats that diskimage writes, and the on-disk layout of
// the structures it fills in. All multi-byte fields are little-endian.
//
// Boot sector (sector 0):
//   0x00  3 bytes  jump to the boot code: EB 3C 90
//   0x03  8 bytes  OEM name
//   0x0B  2        bytes per sector (512)
//   0x0D  1        sectors per cluster
//   0x0E  2        reserved sectors (1: the boot sector)
//   0x10  1        number of FATs (2)
//   0x11  2        root directory entries
//   0x13  2        total sectors
//   0x15  1        media descriptor (also the low byte of FAT entry 0)
//   0x16  2        sectors per FAT
//   0x18  2        sectors per track
//   0x1A  2        heads
//   0x1C  4        hidden sectors (0 on a floppy)
//   0x20  4        total sectors when 0x13 is 0 (0 here)
//   0x24  1        drive number (0x00: the first floppy drive)
//   0x25  1        reserved
//   0x26  1        extended boot signature 0x29: the next three fields exist
//   0x27  4        volume serial number
//   0x2B  11       volume label, blank-padded
//   0x36  8        file system type "FAT12   "
//   0x3E  ...      boot code
//   0x1FE 2        55 AA
//
// Then the FATs (12-bit entries, entry n at byte n * 3 / 2), the root
// directory (a fixed number of 32-byte entries) and the data clusters,
// numbered from 2.
//
// Directory entry, 32 bytes:
//   0x00 11  short name: 8 name bytes and 3 extension bytes, blank-padded
//   0x0B  1  attributes
//   0x0C  1  case of the short name as later systems show it: 0x08 the
//            base in lower case, 0x10 the extension (0 elsewhere)
//   0x0D  1  creation time, tenths of a second
//   0x0E  2  creation time      0x10 2 creation date
//   0x12  2  last access date   0x14 2 high cluster word (0 on FAT12)
//   0x16  2  last write time    0x18 2 last write date
//   0x1A  2  first cluster (0 for an empty file)
//   0x1C  4  size in bytes (0 for a folder)
// Time: hour << 11 | minute << 5 | second / 2; date: (year - 1980) << 9 |
// month << 5 | day.
//
// Long-name entry, 32 bytes, placed before its short entry, the last part
// first:
//   0x00  1  sequence number 1.., with 0x40 on the last (first stored) part
//   0x01 10  characters 1-5 (UCS-2)
//   0x0B  1  attributes 0x0F
//   0x0C  1  type (0)
//   0x0D  1  checksum of the short name
//   0x0E 12  characters 6-11
//   0x1A  2  first cluster (0)
//   0x1C  4  characters 12-13
// A name ends with 0x0000 (unless it fills its last part exactly); the rest
// of that part is 0xFFFF.
#pragma once

#include <cstdint>
#include <string>

struct FloppyFormat {
  const char* name;   // on the command line: "1440", ..., "dmf", "dmf1024"
  const char* title;  // in messages: "1440 KB", "1680 KB DMF"
  uint32_t totalSectors;
  uint32_t sectorsPerCluster;
  uint32_t rootEntries;
  uint32_t sectorsPerFat;
  uint32_t sectorsPerTrack;
  uint32_t heads;
  uint8_t media;
};

constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kEntryBytes = 32;
constexpr uint32_t kReservedSectors = 1;
constexpr uint32_t kFatCount = 2;
constexpr uint8_t kCaseLowerBase = 0x08;
constexpr uint8_t kCaseLowerExtension = 0x10;
constexpr uint32_t kLongNamePartChars = 13;
constexpr uint32_t kLongNameMaxChars = 255;

constexpr uint8_t kAttributeReadOnly = 0x01;
constexpr uint8_t kAttributeVolumeLabel = 0x08;
constexpr uint8_t kAttributeFolder = 0x10;
constexpr uint8_t kAttributeArchive = 0x20;
constexpr uint8_t kAttributeLongName = 0x0F;
constexpr uint8_t kLongNameLastPart = 0x40;

constexpr uint32_t kFatEndOfChain = 0xFFF;
constexpr uint32_t kFirstDataCluster = 2;

// The format of that command-line name (any case), or null when there is
// none.
const FloppyFormat* FindFloppyFormat(const std::string& name);

// The names of every format, as the usage shows them: "1440|1200|...".
std::string FloppyFormatNames(const char* separator);

// Derived sizes of a format.
uint32_t ClusterBytes(const FloppyFormat& format);
uint32_t RootSectors(const FloppyFormat& format);
uint32_t FirstDataSector(const FloppyFormat& format);
uint32_t DataClusters(const FloppyFormat& format);
uint32_t ImageBytes(const FloppyFormat& format);
