#include "images/size_advice.h"

#include <gtest/gtest.h>

#include <string>

#include "images/image_writer.h"

namespace {

// A disk of the builder's worst kind for its charges: folders "root" and
// F1.. below it, files round-robin among them, each of a size one byte over
// a whole cluster (charged C*j + 512, taking C*(j + 1)), their charges (and
// one made folder's 512) adding up to about charge.
ImageTree WorstDisk(const FloppyFormat& format, const DiskShape& shape,
                    uint64_t charge) {
  uint64_t cluster = ClusterBytes(format);
  ImageTree tree;
  tree.entries.push_back({});
  tree.entries[0].isFolder = 1;
  auto add = [&tree](uint32_t parent, const std::string& name, int isFolder,
                     uint32_t size) {
    ImageEntry entry = {};
    entry.name = name;
    entry.isFolder = isFolder;
    entry.size = size;
    tree.entries.push_back(entry);
    uint32_t index = static_cast<uint32_t>(tree.entries.size() - 1);
    tree.entries[parent].children.push_back(index);
    return index;
  };
  std::vector<uint32_t> folders = {add(0, "root", 1, 0)};
  for (uint32_t k = 1; k < shape.folders; ++k) {
    folders.push_back(add(folders[0], "F" + std::to_string(k), 1, 0));
  }
  uint64_t left = charge - 512;
  for (uint32_t i = 0; i < shape.files; ++i) {
    // What is left spread over the files still to come, so that the
    // charges add up to within a cluster of it.
    uint64_t each = left / (shape.files - i);
    uint64_t clusters = each < 512 ? 0 : (each - 512) / cluster;
    add(folders[i % folders.size()], "F" + std::to_string(i) + ".DAT", 0,
        static_cast<uint32_t>(clusters * cluster + 1));
    left -= clusters * cluster + 512;
  }
  return tree;
}

}  // namespace

TEST(SizeAdvice, DisksChargedUpToTheBoundFitEveryFormat) {
  const char* formats[] = {"1440", "1200", "720", "2880", "dmf", "dmf1024"};
  DiskShape shapes[] = {{10, 2, 0, 0}, {300, 5, 0, 0}, {1000, 40, 0, 0}};
  for (const char* name : formats) {
    const FloppyFormat& format = *FindFloppyFormat(name);
    for (const DiskShape& shape : shapes) {
      uint64_t charge = ChargeThatAlwaysFits(format, shape);
      if (charge < 512 + shape.files * 512) continue;  // no such disk
      ImageTree tree = WorstDisk(format, shape, charge);
      ImageLayout layout = PlanImage(&tree, format);
      EXPECT_LE(layout.clustersNeeded, DataClusters(format))
          << name << " " << shape.files << " files";
      // Charged up to the room itself, as a SIZE near the medium allows,
      // the same disk does not fit clusters larger than the unit.
      if (ClusterBytes(format) > 512 && shape.files >= 300) {
        uint64_t room = uint64_t{DataClusters(format)} * ClusterBytes(format);
        ImageTree full = WorstDisk(format, shape, room);
        EXPECT_GT(PlanImage(&full, format).clustersNeeded, DataClusters(format))
            << name << " " << shape.files << " files";
      }
    }
  }
}

TEST(SizeAdvice, TheSettingsOfTheAdvice) {
  // Worked by hand for DMF (2048-byte clusters, 1,716,224 bytes of room):
  // 100 files take 1568 more each, 10 folders 2112 each, and first fit may
  // leave 1023 over: 1,716,224 - 156,800 - 21,120 - 1023 = 1,537,281.
  const FloppyFormat& dmf = *FindFloppyFormat("dmf");
  EXPECT_EQ(SizeThatAlwaysFits(dmf, {100, 10, 0, 0}), 1537u);
  // Disk 1 also holds 5 library files (2047 each at most) and setup.inf
  // of 3000 bytes (two clusters): 1,537,281 - 10,235 - 4096 = 1,522,950.
  EXPECT_EQ(SizeThatAlwaysFits(dmf, {100, 10, 5, 3000}), 1522u);
  // Any number of files: 1,695,104 * 512 / 2080 - 1023 = 416,227.
  EXPECT_EQ(SizeThatAlwaysFitsAnyFiles(dmf, 10), 416u);
  EXPECT_EQ(SizeThatAlwaysFits(dmf, {2000, 10, 0, 0}), 0u);
}
