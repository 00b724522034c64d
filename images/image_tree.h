// A folder as an image will hold it: every file and subfolder with its name,
// short name, size and time, read from the host before anything is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImageEntry {
  std::string name;       // the host's name, which becomes the long name
  std::string shortName;  // its 8.3 name in dotted form ("READ~1.TXT")
  std::string hostPath;
  int isFolder;
  uint32_t size;      // bytes; 0 for a folder
  int64_t writeTime;  // seconds since 1970-01-01 UTC, -1 when unknown
  std::vector<uint32_t> children;  // indexes into ImageTree::entries, in the
                                   // host's fixed search order
  // Filled in by PlanImage.
  uint32_t firstCluster;  // 0 for an empty file and for the root folder
  uint32_t clusters;
};

struct ImageTree {
  std::vector<ImageEntry> entries;  // entries[0] is the folder itself
  uint32_t fileCount;
  uint64_t fileBytes;
};

// Reads folder and everything below it into tree. 0 with *error set (one
// line, naming the path) when folder is not a readable folder, or holds a
// name the format cannot hold, two names that differ only in case, a link,
// anything but a file or a folder (a device, a pipe), or a file of 4 GiB or
// more.
int ScanImageFolder(const std::string& folder, ImageTree* tree,
                    std::string* error);

// The last component of a path ("DISK1" of "out/DISK1/"), for the default
// label.
std::string LastPathComponent(const std::string& path);
