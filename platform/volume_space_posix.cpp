/*
 * Asks statvfs for the free space and compares the device numbers from stat, passing each path
 * through Spelled first.
 */
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <string>

#include "platform/spelled_path_posix.h"
#include "platform/volume_space.h"

int ReadVolumeSpace(const char* folder, VolumeSpace* space) {
  struct statvfs info;
  if (statvfs(Spelled(folder).c_str(), &info) != 0) return 0;
  // f_bavail leaves out the blocks reserved for the superuser and counts in units of f_frsize.
  space->freeBytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  space->clusterBytes =
      info.f_bsize > 0 ? static_cast<uint32_t>(info.f_bsize) : 1;
  return 1;
}

int SameVolume(const char* first, const char* second) {
  struct stat a, b;
  if (stat(Spelled(first).c_str(), &a) != 0 ||
      stat(Spelled(second).c_str(), &b) != 0) {
    // A folder that cannot be read gives 0 too, so 0 alone does not prove two volumes.
    return 0;
  }
  return a.st_dev == b.st_dev;
}
