#include "images/size_advice.h"

namespace {

constexpr uint64_t kUnit = 512;
// The most that first fit leaves a disk over SIZE: a file's raw size is
// checked, then its raised size and its new folder's 512 are charged.
constexpr uint64_t kFirstFitOver = 1023;

uint64_t Room(const FloppyFormat& format) {
  return uint64_t{DataClusters(format)} * ClusterBytes(format);
}

uint64_t PerFile(const FloppyFormat& format) {
  return ClusterBytes(format) - kUnit + kEntryBytes;
}

uint64_t PerFolder(const FloppyFormat& format) {
  // Its own entry in its parent, "." and "..", and a cluster's slack.
  return ClusterBytes(format) - kEntryBytes + 3 * kEntryBytes;
}

}  // namespace

uint64_t ChargeThatAlwaysFits(const FloppyFormat& format,
                              const DiskShape& shape) {
  uint64_t cluster = ClusterBytes(format);
  uint64_t manifest = (shape.manifestBytes + cluster - 1) / cluster * cluster;
  uint64_t overhead = shape.files * PerFile(format) +
                      shape.folders * PerFolder(format) +
                      shape.libraryFiles * (cluster - 1) + manifest;
  uint64_t room = Room(format);
  return overhead >= room ? 0 : room - overhead;
}

uint32_t SizeThatAlwaysFits(const FloppyFormat& format,
                            const DiskShape& shape) {
  uint64_t charge = ChargeThatAlwaysFits(format, shape);
  return charge <= kFirstFitOver
             ? 0
             : static_cast<uint32_t>((charge - kFirstFitOver) / 1000);
}

uint32_t SizeThatAlwaysFitsAnyFiles(const FloppyFormat& format,
                                    uint32_t folders) {
  // Charged T <= S + 1023 with at most T / 512 files: T * (1 + per file /
  // 512) must stay within the room less the folders.
  DiskShape shape = {0, folders, 0, 0};
  uint64_t charge = ChargeThatAlwaysFits(format, shape);
  uint64_t most = charge * kUnit / (kUnit + PerFile(format));
  return most <= kFirstFitOver
             ? 0
             : static_cast<uint32_t>((most - kFirstFitOver) / 1000);
}
