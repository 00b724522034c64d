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

// The capacity of one disk of the set, set once before anything is charged:
// the SIZE setting, in thousands of bytes.
void SetDiskCapacity(uint32_t sizeSetting);
uint32_t DiskCapacitySetting();
// The capacity in bytes (the setting times 1000).
uint32_t DiskCapacityBytes();
// The first open disk with room for size bytes, or the index of the last
// disk opened plus 1 when none has room.
int32_t FindDiskFor(uint32_t size);
// size raised to a multiple of 512.
uint32_t RoundUpToSector(uint32_t size);
void ChargeDisk(int32_t diskIndex, uint32_t bytes);
