// What diskimage --all writes beside a set's images: DISKS.TXT, the images
// in order with their sizes and labels, and the swap lists that mount the
// whole set in an emulator at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "images/fat_format.h"

struct ListedImage {
  std::string fileName;  // "DISK1.IMG", beside the listing
  std::string label;
  uint32_t files;
  uint32_t freeBytes;
};

// The DOSBox line: "imgmount a DISK1.IMG DISK2.IMG ... -t floppy".
std::string DosBoxMountLine(const std::vector<ListedImage>& images);

// The playlist a libretro front end (RetroArch) reads to swap disks in its Disc
// Control menu: one image name a line.
std::string PlaylistText(const std::vector<ListedImage>& images);

// DISKS.TXT, CR LF line ends: a heading, one line per image, the two swap
// lines.
std::string DisksListingText(const std::vector<ListedImage>& images,
                             const FloppyFormat& format,
                             const std::string& playlistName);
