// Lays a scanned folder out on a FAT12 floppy and writes the image bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "images/fat_format.h"
#include "images/image_time.h"
#include "images/image_tree.h"

struct ImageLayout {
  uint32_t clustersNeeded;     // files and subfolders together
  uint32_t rootEntriesNeeded;  // with the label entry and long names
};

// Gives every file and subfolder its clusters, one contiguous run each, in
// the order of the tree. Always succeeds; whether it fits is a separate
// question.
ImageLayout PlanImage(ImageTree* tree, const FloppyFormat& format);

// Empty when the layout fits the format; otherwise what is short and by how
// much, one clause per shortfall.
std::string DescribeShortfall(const ImageLayout& layout,
                              const FloppyFormat& format);

// The whole image of a planned tree that fits. Reads every file; 0 with
// *error set when one cannot be read or no longer has the size it was
// scanned with.
int BuildImage(const ImageTree& tree, const FloppyFormat& format,
               const std::string& label, const ImageClock& clock,
               std::vector<uint8_t>* image, std::string* error);

// Writes image under path: under a temporary name beside it first, put in
// place only when complete, so that a failure never leaves a partial image
// (an image there before stays as it was).
int SaveImageFile(const std::string& path, const std::vector<uint8_t>& image,
                  std::string* error);
