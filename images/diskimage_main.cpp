// diskimage: a raw FAT12 floppy image of a folder, or of every DISKn folder
// of a disk set.
//
//   diskimage [--format F] [--label TEXT] FOLDER IMAGE
//   diskimage --all [--format F] BASE
//   (F: 1440, 1200, 720, 2880, dmf, dmf1024)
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
#include "images/set_labels.h"
#include "images/set_listing.h"
#include "platform/directories.h"
#include "platform/directory_search.h"
#include "platform/file_io.h"
#include "platform/path_room.h"

namespace {

const char kHelp[] =
    "Writes a raw FAT12 floppy image of a folder, or one of every DISKn "
    "folder\nof a disk set, for an emulator or a floppy writer.\n"
    "\n"
    "usage: diskimage [--format F] [--label TEXT] FOLDER IMAGE\n"
    "       diskimage --all [--format F] BASE\n"
    "       diskimage --version | --help\n"
    "\n"
    "  --all          BASE\\DISKn.IMG for every DISKn of BASE, labelled from\n"
    "                 setup.ini's Title=; none is written unless all fit\n"
    "  --format F     1440 (default, 1.44 MB), 1200, 720, 2880, dmf, dmf1024\n"
    "  --label TEXT   the volume label (default: the folder's name, where it\n"
    "                 makes one)\n"
    "\n"
    "examples: diskimage --all PKG\n"
    "          diskimage --label DISK1 PKG\\DISK1 DISK1.IMG\n"
    "exit status: 0 written, 1 failed (no image left half-written), 2 usage\n";

// Takes the names for the usage text from the format table, so a format added there appears here
// too.
int Usage(const char* problem) {
  std::string formats = FloppyFormatNames("|");
  fprintf(stderr,
          "diskimage: %s\ndiskimage (%s) %s\n"
          "usage: diskimage [--format %s] [--label TEXT] FOLDER IMAGE\n"
          "       diskimage --all [--format %s] BASE\n"
          "       diskimage --version\n",
          problem, DISKLOOM_PRODUCT_NAME, DISKLOOM_VERSION, formats.c_str(),
          formats.c_str());
  return 2;
}

// What one disk needs between planning and writing. With --all every disk is held in this form
// until all are known to fit, so the scanned trees of the whole set are in memory together.
struct PreparedDisk {
  std::string name;  // for messages: "DISK2", or FOLDER as given
  std::string imagePath;
  std::string label;
  ImageTree tree;
  // Made from tree for one format; the space figures are only right when reckoned with that same
  // format.
  ImageLayout layout;
};

// Scans and plans one disk; prints why it cannot be an image when it cannot.
int PrepareDisk(const FloppyFormat& format, PreparedDisk* disk,
                const std::string& folder) {
  std::string error;
  // The reason for a failure is printed here, so callers just pass the 0 on.
  if (!ScanImageFolder(folder, &disk->tree, &error)) {
    fprintf(stderr, "diskimage: %s\n", error.c_str());
    return 0;
  }
  // Plans the very tree that WriteDisk later gives to BuildImage, so it must not be scanned again
  // in between.
  disk->layout = PlanImage(&disk->tree, format);
  // An empty text means that the folder fits.
  std::string shortfall = DescribeShortfall(disk->layout, format);
  if (!shortfall.empty()) {
    fprintf(stderr, "diskimage: %s does not fit a %s image: %s\n",
            disk->name.c_str(), format.title, shortfall.c_str());
    return 0;
  }
  return 1;
}

uint32_t FreeBytes(const FloppyFormat& format, const ImageLayout& layout) {
  // Unsigned, so the layout must not need more clusters than the format has; PrepareDisk turns
  // such disks away first. On a 720 disk with 713 clusters of 1024 bytes, a need of 700 leaves
  // 13312 bytes.
  return (DataClusters(format) - layout.clustersNeeded) * ClusterBytes(format);
}

int WriteDisk(const FloppyFormat& format, const ImageClock& clock,
              const PreparedDisk& disk) {
  std::vector<uint8_t> image;
  std::string error;
  // The image is built whole in memory, and the save is tried only when that worked; error then
  // holds the message of whichever step failed.
  if (!BuildImage(disk.tree, format, disk.label, clock, &image, &error) ||
      !SaveImageFile(disk.imagePath, image, &error)) {
    fprintf(stderr, "diskimage: %s\n", error.c_str());
    return 0;
  }
  uint32_t clusterBytes = ClusterBytes(format);
  // Counts whole clusters, so it is usually more than the sum of the file sizes.
  uint32_t used = disk.layout.clustersNeeded * clusterBytes;
  uint32_t free = FreeBytes(format, disk.layout);
  printf("%s: %u %s, %u bytes used, %u bytes free\n", disk.imagePath.c_str(),
         disk.tree.fileCount, disk.tree.fileCount == 1 ? "file" : "files", used,
         free);
  return 1;
}

// what: the file that would be written there ("image", "list").
int RefuseWhatIsInTheWay(const std::string& path, const char* what) {
  FoundEntry found;
  SearchHandle search = FindFirstEntry(path.c_str(), &found);
  if (search != kNoSearch) {
    // Only the first entry is needed, so the search is closed before found is judged.
    CloseSearch(search);
    if ((found.attributes & kFoundDirectory) != 0) {
      fprintf(stderr,
              "diskimage: %s: a folder of that name is in the way of the %s\n",
              path.c_str(), what);
      return 1;
    }
  }
  // Writing through a device or a pipe could wait for ever, and replacing
  // one would take it from its owner.
  PathFacts facts;
  // Asks for the kind of the path without opening it.
  if (ReadPathFacts(path.c_str(), &facts) && facts.kind == PathKind::kOther) {
    fprintf(stderr,
            "diskimage: %s: not a regular file (a device or a pipe); it is "
            "left as it is\n",
            path.c_str());
    return 1;
  }
  // An ordinary file of that name is no obstacle: 0 lets the caller go on and write there.
  return 0;
}

// The label of each disk: the product's title from disk 1's setup.ini, or
// DISKn when there is none.
void LabelDisks(const std::vector<DiskFolder>& folders,
                std::vector<PreparedDisk>* disks) {
  std::string title;
  // The caller makes sure there is at least one folder. They are in ascending order, so the first
  // is DISK1 if the set has one; otherwise title stays empty.
  if (folders[0].number == 1) {
    title = ReadSetupTitle(JoinDiskPath(folders[0].path, "setup.ini"));
  }
  // Matches the two lists by index, so disks must already have as many entries as folders.
  for (size_t i = 0; i < folders.size(); ++i) {
    (*disks)[i].label = DiskLabelFromTitle(title, folders[i].number);
  }
}

int SaveText(const std::string& path, const std::string& text) {
  // Text goes out through the same function as the images, byte for byte, with no change of line
  // ends on the way.
  std::vector<uint8_t> bytes(text.begin(), text.end());
  std::string error;
  if (!SaveImageFile(path, bytes, &error)) {
    fprintf(stderr, "diskimage: %s\n", error.c_str());
    return 0;
  }
  return 1;
}

// Every DISKn of base as DISKn.IMG beside it, with DISKS.TXT and the
// playlist; nothing at all when one disk does not fit or a name is taken by
// a folder.
int WriteDiskSet(const FloppyFormat& format, const ImageClock& clock,
                 const std::string& base) {
  static const char kListing[] = "DISKS.TXT";
  static const char kPlaylist[] = "DISKS.M3U";
  std::vector<DiskFolder> folders;
  std::string error;
  if (!FindDiskFolders(base, &folders, &error)) {
    fprintf(stderr, "diskimage: %s\n", error.c_str());
    return 0;
  }
  // Sized once to match folders, with entry i belonging to folder i.
  std::vector<PreparedDisk> disks(folders.size());
  LabelDisks(folders, &disks);
  int allFit = !RefuseWhatIsInTheWay(JoinDiskPath(base, kListing), "list");
  // The call stands before allFit so that it runs even after the first refusal, and both obstacles
  // are reported in one go.
  allFit = !RefuseWhatIsInTheWay(JoinDiskPath(base, kPlaylist), "playlist") &&
           allFit;
  for (size_t i = 0; i < folders.size(); ++i) {
    PreparedDisk& disk = disks[i];
    disk.name = "DISK" + std::to_string(folders[i].number);
    disk.imagePath = JoinDiskPath(base, disk.name + ".IMG");
    // A disk whose image name is taken is not scanned, so it gives one message and not two.
    if (RefuseWhatIsInTheWay(disk.imagePath, "image") ||
        !PrepareDisk(format, &disk, folders[i].path)) {
      // Goes on with the next disk, so that one run names every disk that has to be changed.
      allFit = 0;
      continue;
    }
    printf("%s fits a %s image (%u bytes to spare)\n", disk.name.c_str(),
           format.title, FreeBytes(format, disk.layout));
  }
  // The dividing line between checking and writing: up to here nothing in base has been touched.
  if (!allFit) {
    fprintf(stderr, "diskimage: no image was written\n");
    return 0;
  }
  std::vector<ListedImage> listed;
  for (const PreparedDisk& disk : disks) {
    // A failed write ends the run before the listing and the playlist, so neither is written for
    // an incomplete set of images.
    if (!WriteDisk(format, clock, disk)) return 0;
    // Holds the bare file name without base, because the lists are saved in the same folder as the
    // images.
    listed.push_back({disk.name + ".IMG", disk.label, disk.tree.fileCount,
                      FreeBytes(format, disk.layout)});
  }
  // The listing is saved first, and the playlist only if that worked.
  if (!SaveText(JoinDiskPath(base, kListing),
                DisksListingText(listed, format, kPlaylist)) ||
      !SaveText(JoinDiskPath(base, kPlaylist), PlaylistText(listed))) {
    return 0;
  }
  printf("%s: the images in order with their labels\n",
         JoinDiskPath(base, kListing).c_str());
  printf("DOSBox, from BASE's folder (Ctrl+F4 changes the disk): %s\n",
         DosBoxMountLine(listed).c_str());
  printf("RetroArch, the playlist %s (Disc Control changes the disk)\n",
         JoinDiskPath(base, kPlaylist).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Taken only as the sole argument; in a longer command line --version is an unknown option.
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("diskimage (%s) %s\n", DISKLOOM_PRODUCT_NAME, DISKLOOM_VERSION);
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "--help") == 0) {
    printf("diskimage (%s) %s\n%s", DISKLOOM_PRODUCT_NAME, DISKLOOM_VERSION,
           kHelp);
    return 0;
  }
  // Used unless --format is given; a later --format replaces an earlier one.
  const FloppyFormat* chosen = FindFloppyFormat("1440");
  int all = 0;
  // Kept apart from the text, so that --label with an empty value still counts as given.
  int labelGiven = 0;
  std::string labelText;
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--all") {
      all = 1;
    } else if (arg == "--format" || arg == "--label") {
      if (i + 1 == argc) return Usage((arg + " needs a value").c_str());
      // The next argument is taken as the value whatever it looks like, so a label may begin with
      // a dash.
      std::string value = argv[++i];
      if (arg == "--label") {
        labelGiven = 1;
        labelText = value;
        continue;
      }
      chosen = FindFloppyFormat(value);
      if (chosen == nullptr) {
        return Usage(
            ("--format " + value + ": not one of " + FloppyFormatNames(", "))
                .c_str());
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return Usage(("unknown option " + arg).c_str());
    } else {
      operands.push_back(arg);
    }
  }
  // chosen cannot be null here: the default is in the format table, and an unknown name has
  // already ended the program.
  const FloppyFormat& format = *chosen;
  ImageClock clock;
  std::string error;
  // Read once for the whole run, so all images of a set get the same clock. It comes before the
  // operands are counted, so a failure here ends with 1 even when they are wrong too.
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
    // A label that was asked for but cannot be made stops the run, whereas one derived from the
    // folder's name is accepted as DefaultVolumeLabel returns it.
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
      // Neither name says anything about the folder, so it is looked up. If the working directory
      // cannot be read, folderName stays as it was.
      if ((folderName == "." || folderName == "..") &&
          GetWorkingDirectory(working, sizeof working)) {
        std::string path = working;
        if (folderName == "..") {
          // Cuts off the last component, so "/work/PKG" leaves "/work/", and the name is then
          // taken from what is left.
          path = path.substr(0, path.size() - LastPathComponent(path).size());
        }
        folderName = LastPathComponent(path);
      }
      disk.label = DefaultVolumeLabel(folderName);
    }
    // Comes before the scan, so an IMAGE path that cannot be used is refused without reading the
    // folder.
    if (RefuseWhatIsInTheWay(disk.imagePath, "image")) return 1;
    if (!PrepareDisk(format, &disk, operands[0])) return 1;
    // The functions here return 1 for success, so the result is turned round for the exit status.
    return WriteDisk(format, clock, disk) ? 0 : 1;
  }

  // Refused rather than ignored, since the labels of a set are made in LabelDisks and the text
  // would have no effect.
  if (labelGiven) {
    return Usage(
        "--label names one disk; with --all each disk's label comes from "
        "setup.ini's Title=");
  }
  if (operands.size() != 1) return Usage("give one BASE with --all");
  return WriteDiskSet(format, clock, operands[0]) ? 0 : 1;
}
