// The free space of the volume that holds a folder, as an install needs it
// before the first file: free bytes for this user, the unit in which files
// take room, and whether two folders share one volume.
#pragma once

#include <cstdint>

struct VolumeSpace {
  uint64_t freeBytes;     // what this user may still write
  uint32_t clusterBytes;  // a file takes whole clusters (1 when unknown)
};

// For an existing folder (GetDiskFreeSpaceExA where the system has it, else
// GetDiskFreeSpaceA; statvfs on POSIX). 1 when read.
int ReadVolumeSpace(const char* folder, VolumeSpace* space);

// 1 when two existing folders lie on one volume (one drive on Windows, one
// device on POSIX).
int SameVolume(const char* first, const char* second);
