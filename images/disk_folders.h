// The disk folders DISK1, DISK2, ... of a disk set's base directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DiskFolder {
  uint32_t number;   // n of DISKn
  std::string path;  // BASE joined with the folder's name as the host spells it
};

// Every folder of base named DISKn (any case, n from 1 without leading
// zeros), by ascending n. 0 with *error set when base is not a folder or
// holds none.
int FindDiskFolders(const std::string& base, std::vector<DiskFolder>* folders,
                    std::string* error);

// base and name joined with the host's separator.
std::string JoinDiskPath(const std::string& base, const std::string& name);
