// The disk capacity ledger: bytes committed per disk and the first-fit
// choice of a disk for a compressed file.
#pragma once

#include <cstdint>

constexpr int32_t kDiskTableSize = 100;

struct DiskUsageTable {
  uint32_t committedBytes[kDiskTableSize];  // by 0-based disk index
  int32_t lastDiskIndex;  // disk index 0 is open from the start
};
extern DiskUsageTable diskUsage;

// The disk capacity setting (SIZE=, in thousands of bytes) in bytes.
uint32_t DiskCapacityBytes(uint32_t diskCapacity);
// The first open disk with room for size bytes in capacityBytes, or the
// index of the last disk opened plus 1 when none has room.
int32_t FindDiskFor(uint32_t size, uint32_t capacityBytes);
// size raised to a multiple of 512.
uint32_t RoundUpToSector(uint32_t size);
void ChargeDisk(int32_t diskIndex, uint32_t bytes);
