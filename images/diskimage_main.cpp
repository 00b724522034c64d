// diskimage: a raw FAT12 floppy image of a folder, or of every DISKn folder
// of a disk set.
//
//   diskimage [--format 1440|1200|720|2880] [--label TEXT] FOLDER IMAGE
//   diskimage --all [--format F] BASE
//   diskimage --version | --help
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diskloom_version.h"
#include "images/disk_folders.h"
#include "images/fat_names.h"
#include "images/image_writer.h"
#include "platform/platform.h"

namespace {

const char kUsage[] =
    "usage: diskimage [--format 1440|1200|720|2880] [--label TEXT] FOLDER "
    "IMAGE\n"
    "       diskimage --all [--format 1440|1200|720|2880] BASE\n"
    "       diskimage --version\n";

const char kHelp[] =
    "Writes a raw FAT12 floppy image of a folder, or one of every DISKn "
    "folder\nof a disk set, for an emulator or a floppy writer.\n"
    "\n"
    "usage: diskimage [--format 1440|1200|720|2880] [--label TEXT] FOLDER "
    "IMAGE\n"
    "       diskimage --all [--format 1440|1200|720|2880] BASE\n"
    "       diskimage --version | --help\n"
    "\n"
    "  --all          BASE\\DISKn.IMG for every DISKn of BASE, labelled "
    "DISKn;\n"
    "                 none is written unless all of them fit\n"
    "  --format F     kilobytes of the floppy: 1440 (default, 1.44 MB), 1200,\n"
    "                 720, 2880\n"
    "  --label TEXT   the volume label (default: the folder's name, where it\n"
    "                 makes one)\n"
    "\n"
    "examples: diskimage --all PKG\n"
    "          diskimage --label DISK1 PKG\\DISK1 DISK1.IMG\n"
    "exit status: 0 written, 1 failed (no image left half-written), 2 usage\n";

int Usage(const char* problem) {
  fprintf(stderr, "diskimage: %s\ndiskimage (%s) %s\n%s", problem,
          DISKLOOM_PRODUCT_NAME, DISKLOOM_VERSION, kUsage);
  return 2;
}

struct PreparedDisk {
  std::string name;  // for messages: "DISK2", or FOLDER as given
  std::string imagePath;
  std::string label;
  ImageTree tree;
  ImageLayout layout;
};

// Scans and plans one disk; prints why it cannot be an image when it cannot.
int PrepareDisk(const FloppyFormat& format, PreparedDisk* disk,
                const std::string& folder) {
  std::string error;
  if (!ScanImageFolder(folder, &disk->tree, &error)) {
    fprintf(stderr, "diskimage: %s\n", error.c_str());
    return 0;
  }
  disk->layout = PlanImage(&disk->tree, format);
  std::string shortfall = DescribeShortfall(disk->layout, format);
  if (!shortfall.empty()) {
    fprintf(stderr, "diskimage: %s does not fit a %s image: %s\n",
            disk->name.c_str(), format.name, shortfall.c_str());
    return 0;
  }
  return 1;
}

int WriteDisk(const FloppyFormat& format, const ImageClock& clock,
              const PreparedDisk& disk) {
  std::vector<uint8_t> image;
  std::string error;
  if (!BuildImage(disk.tree, format, disk.label, clock, &image, &error) ||
      !SaveImageFile(disk.imagePath, image, &error)) {
    fprintf(stderr, "diskimage: %s\n", error.c_str());
    return 0;
  }
  uint32_t clusterBytes = ClusterBytes(format);
  uint32_t used = disk.layout.clustersNeeded * clusterBytes;
  uint32_t free =
      (DataClusters(format) - disk.layout.clustersNeeded) * clusterBytes;
  printf("%s: %u %s, %u bytes used, %u bytes free\n", disk.imagePath.c_str(),
         disk.tree.fileCount, disk.tree.fileCount == 1 ? "file" : "files", used,
         free);
  return 1;
}

int RefuseFolderAsImage(const std::string& image) {
  FoundEntry found;
  SearchHandle search = FindFirstEntry(image.c_str(), &found);
  if (search == kNoSearch) return 0;
  CloseSearch(search);
  if ((found.attributes & kFoundDirectory) == 0) return 0;
  fprintf(stderr,
          "diskimage: %s: a folder of that name is in the way of the image\n",
          image.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("diskimage (%s) %s\n", DISKLOOM_PRODUCT_NAME, DISKLOOM_VERSION);
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "--help") == 0) {
    printf("diskimage (%s) %s\n%s", DISKLOOM_PRODUCT_NAME, DISKLOOM_VERSION,
           kHelp);
    return 0;
  }
  uint32_t kilobytes = 1440;
  int all = 0;
  int labelGiven = 0;
  std::string labelText;
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--all") {
      all = 1;
    } else if (arg == "--format" || arg == "--label") {
      if (i + 1 == argc) return Usage((arg + " needs a value").c_str());
      std::string value = argv[++i];
      if (arg == "--label") {
        labelGiven = 1;
        labelText = value;
        continue;
      }
      char* end = nullptr;
      unsigned long number = strtoul(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' ||
          FindFloppyFormat(number) == nullptr) {
        return Usage(
            ("--format " + value + ": not one of 1440, 1200, 720, 2880")
                .c_str());
      }
      kilobytes = static_cast<uint32_t>(number);
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return Usage(("unknown option " + arg).c_str());
    } else {
      operands.push_back(arg);
    }
  }
  const FloppyFormat& format = *FindFloppyFormat(kilobytes);
  ImageClock clock;
  std::string error;
  if (!ClockFromEnvironment(&clock, &error)) {
    fprintf(stderr, "diskimage: %s\n", error.c_str());
    return 1;
  }

  if (!all) {
    if (operands.size() != 2) return Usage("give one FOLDER and one IMAGE");
    PreparedDisk disk;
    disk.name = operands[0];
    disk.imagePath = operands[1];
    std::string folderName = LastPathComponent(operands[0]);
    if (labelGiven) {
      std::string why;
      disk.label = MakeVolumeLabel(labelText, &why);
      if (disk.label.empty()) {
        fprintf(stderr, "diskimage: --label \"%s\": %s\n", labelText.c_str(),
                why.c_str());
        return 1;
      }
    } else {
      // "." and ".." name the working folder and its parent.
      char working[kPathRoom];
      if ((folderName == "." || folderName == "..") &&
          GetWorkingDirectory(working, sizeof working)) {
        std::string path = working;
        if (folderName == "..") {
          path = path.substr(0, path.size() - LastPathComponent(path).size());
        }
        folderName = LastPathComponent(path);
      }
      disk.label = DefaultVolumeLabel(folderName);
    }
    if (RefuseFolderAsImage(disk.imagePath)) return 1;
    if (!PrepareDisk(format, &disk, operands[0])) return 1;
    return WriteDisk(format, clock, disk) ? 0 : 1;
  }

  if (labelGiven) {
    return Usage(
        "--label names one disk; with --all each disk is labelled DISKn");
  }
  if (operands.size() != 1) return Usage("give one BASE with --all");
  std::vector<DiskFolder> folders;
  if (!FindDiskFolders(operands[0], &folders, &error)) {
    fprintf(stderr, "diskimage: %s\n", error.c_str());
    return 1;
  }
  std::vector<PreparedDisk> disks(folders.size());
  int allFit = 1;
  for (size_t i = 0; i < folders.size(); ++i) {
    PreparedDisk& disk = disks[i];
    disk.name = "DISK" + std::to_string(folders[i].number);
    disk.label = disk.name;
    disk.imagePath = JoinDiskPath(operands[0], disk.name + ".IMG");
    if (RefuseFolderAsImage(disk.imagePath) ||
        !PrepareDisk(format, &disk, folders[i].path)) {
      allFit = 0;
      continue;
    }
    uint32_t free = (DataClusters(format) - disk.layout.clustersNeeded) *
                    ClusterBytes(format);
    printf("%s fits a %s image (%u bytes to spare)\n", disk.name.c_str(),
           format.name, free);
  }
  if (!allFit) {
    fprintf(stderr, "diskimage: no image was written\n");
    return 1;
  }
  for (const PreparedDisk& disk : disks) {
    if (!WriteDisk(format, clock, disk)) return 1;
  }
  return 0;
}
