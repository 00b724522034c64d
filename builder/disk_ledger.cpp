/*
 * Keeps a byte total for each disk and finds an open one with room; the search neither charges a
 * disk nor opens one, which is left to the caller.
 */
#include "builder/disk_ledger.h"

DiskUsageTable diskUsage;

static uint32_t capacitySetting;

void SetDiskCapacity(uint32_t sizeSetting) { capacitySetting = sizeSetting; }

uint32_t DiskCapacitySetting() { return capacitySetting; }

uint32_t DiskCapacityBytes() { return capacitySetting * 1000u; }

int32_t FindDiskFor(uint32_t size) {
  // Summed in 64 bits so that a huge file cannot wrap around into "fits".
  uint64_t capacity = DiskCapacityBytes();
  for (int32_t i = 0; i <= diskUsage.lastDiskIndex; ++i)
    if (uint64_t{size} + diskUsage.committedBytes[i] <= capacity) return i;
  return diskUsage.lastDiskIndex + 1;
}

uint32_t RoundUpToSector(uint32_t size) {
  // 1 gives 512, 512 stays and 513 gives 1024; above 4294966784 the result is capped at
  // UINT32_MAX.
  uint64_t raised = (uint64_t{size} + 511) / 512 * 512;
  return raised > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(raised);
}

void ChargeDisk(int32_t diskIndex, uint32_t bytes) {
  // Held at the maximum, since a wrapped total would make a full disk look empty.
  uint64_t total = uint64_t{diskUsage.committedBytes[diskIndex]} + bytes;
  diskUsage.committedBytes[diskIndex] =
      total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}
