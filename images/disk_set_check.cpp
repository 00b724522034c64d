/*
 * Builds a report on a disk set as lines of text plus a problem count, reading the disks and the
 * product trees. CheckDiskSet empties the report and hands it to a Checker, whose Run first
 * collects the disk folders, the listed names and the trees, then takes the disks by ascending
 * number. A DiskState gathers each disk's findings: listed files first, then unlisted ones, then
 * the summary, which needs the content that both earlier steps recorded. Names from setup.inf and
 * from the folders are compared upper-cased, so a difference in case is no problem.
 */
#include "images/disk_set_check.h"

#include <cstring>
#include <map>
#include <set>

#include "compress/szdd_decoder.h"
#include "images/disk_charges.h"
#include "images/disk_folders.h"
#include "images/fat_format.h"
#include "images/image_writer.h"
#include "images/install_start.h"
#include "images/text_case.h"
#include "platform/directory_search.h"
#include "platform/file_io.h"
#include "support/shown_text.h"

namespace {

// These spellings are joined to the base directory as they stand and begin the paths in the
// messages; comparisons use their upper-cased form.
const char* const kTrees[] = {"system", "ntsys32", "root"};

// Every file below folder, as relative paths with backslashes ("doc\\A.TXT"),
// with their sizes. Names that begin with a dot are left out when skipDots,
// as the builder leaves them out.
void ListFiles(const std::string& folder, const std::string& prefix,
               int skipDots, std::map<std::string, uint32_t>* files) {
  FoundEntry found;
  std::string pattern = JoinDiskPath(folder, "*.*");
  SearchHandle search = FindFirstEntry(pattern.c_str(), &found);
  // A folder that cannot be searched adds nothing, so to the caller it looks the same as an empty
  // one.
  if (search == kNoSearch) return;
  do {
    std::string name = found.name;
    // Following "." or ".." would recurse without end. In a do-while, continue still goes through
    // FindNextEntry, so the search moves on.
    if (name == "." || name == "..") continue;
    if (skipDots && name[0] == '.') continue;
    // The top level has no prefix, so its names carry no backslash; CheckUnlisted tells top-level
    // files by that.
    std::string relative = prefix.empty() ? name : prefix + "\\" + name;
    if (found.attributes & kFoundDirectory) {
      // The recursion runs while this level's search is still open; each level has its own found
      // and its own handle.
      ListFiles(JoinDiskPath(folder, name), relative, skipDots, files);
    } else {
      (*files)[relative] = found.size;
    }
  } while (FindNextEntry(search, &found) == 0);
  CloseSearch(search);
}

// Lets the decoder read from a plain file: context is the address of the FileHandle that CheckLine
// opened.
int ReadSource(void* context, uint8_t* buffer, uint32_t room, uint32_t* got) {
  return ReadFromFile(*static_cast<FileHandle*>(context), buffer, room, got);
}

// Counts the expanded bytes and compares them with the original, if any.
struct Comparison {
  FileHandle original;  // kNoFile: nothing to compare with
  // The total of the blocks already handed over, and so also the offset at which the next block
  // starts.
  uint64_t expanded;
  // Once set, the original is read no further, which keeps firstDifference at the first mismatch.
  int differs;
  // Counted from 0 in the expanded data; it means something only when differs is set.
  uint64_t firstDifference;
};

// Takes each expanded block from the decoder and reads the same stretch of the original in step
// with it, so neither file is held whole in memory. The original's file position is the only link
// between calls, so nothing else may read from that handle meanwhile.
int CompareExpanded(void* context, const uint8_t* data, uint32_t size) {
  Comparison* c = static_cast<Comparison*>(context);
  if (c->original != kNoFile && !c->differs) {
    uint8_t buffer[4096];
    uint32_t done = 0;
    while (done < size && !c->differs) {
      // A block larger than the buffer is compared in parts: 10000 bytes go as 4096, 4096 and
      // 1808.
      uint32_t part = size - done < sizeof buffer ? size - done : sizeof buffer;
      uint32_t got = 0, filled = 0;
      // A read may return less than was asked for, so it is repeated until the part is full, the
      // file ends or a read fails.
      while (filled < part &&
             ReadFromFile(c->original, buffer + filled, part - filled, &got) &&
             got != 0) {
        filled += got;
      }
      for (uint32_t i = 0; i < part; ++i) {
        // An original that ends early counts as a difference at its end: with 100 bytes in it and
        // 120 expanded, firstDifference is 100. An original that is longer is not noticed here;
        // CheckLine compares the sizes for that.
        if (i >= filled || buffer[i] != data[done + i]) {
          c->differs = 1;
          c->firstDifference = c->expanded + done + i;
          break;
        }
      }
      done += part;
    }
  }
  // Counting goes on after a difference, because CheckLine needs the full expanded size to hold
  // against setup.inf.
  c->expanded += size;
  return 1;
}

// A device or a pipe is reported, never opened: a read could wait for ever.
const char* NotAFile() { return " is not a regular file (a device or a pipe)"; }

std::string Where(const SetLine& line) {
  return line.directory + "\\" + line.name + " (setup.inf line " +
         std::to_string(line.line) + ")";
}

// The findings for one disk number, whether it came from a folder, from setup.inf or from both.
struct DiskState {
  std::string folder;  // empty: the disk's folder is missing
  // Counts setup.inf lines, so a file listed twice counts twice.
  uint32_t listed = 0;
  // Lines whose file passed every check in CheckLine; listed minus sound is the number of lines
  // that failed.
  uint32_t sound = 0;
  // This disk's share of the report's count, shown at the end of its summary.
  uint32_t problems = 0;
  // Filled by CheckLine and CheckUnlisted; Summarise reckons the charges from it, so it has to run
  // after both.
  DiskContent content;
};

// Holds what is shared over one run. Run fills listed_ and trees_ before the first disk is
// checked, since CheckUnlisted and CheckLine look names up in them.
class Checker {
 public:
  Checker(const std::string& base, const SetCheckOptions& options,
          SetReport* report)
      : base_(base), options_(options), report_(report) {}

  void Run(const std::vector<SetLine>& lines);

 private:
  // Both counts are raised here, so they stay in step with the lines. disk is null for a problem
  // that goes into no disk's summary: a missing disk, or a product file that setup.inf leaves out.
  void Problem(DiskState* disk, const std::string& text) {
    report_->lines.push_back(text);
    report_->problems += 1;
    if (disk != nullptr) disk->problems += 1;
  }
  void CheckLine(const SetLine& line, DiskState* disk);
  void CheckUnlisted(uint32_t number, DiskState* disk);
  void Summarise(uint32_t number, DiskState* disk);
  void JudgeCapacity(const std::string& name, uint64_t charged,
                     uint64_t capacity, DiskState* disk);
  void CheckStart(DiskState* disk);
  int TreeIsThere(const std::string& directory) const;

  std::string base_;
  SetCheckOptions options_;
  // Belongs to the caller of CheckDiskSet and must outlive the Checker.
  SetReport* report_;
  std::set<std::string> listed_;  // "DISKn\\DIR\\NAME", upper-cased
  std::set<std::string> trees_;  // the product trees found in base, upper-cased
};

int Checker::TreeIsThere(const std::string& directory) const {
  // Takes the first component: "root\doc" gives "ROOT". Without a backslash find returns npos and
  // substr keeps the whole name.
  std::string tree = UpperCased(directory.substr(0, directory.find('\\')));
  return trees_.count(tree) != 0;
}

// Checks one setup.inf line and stops at the first thing wrong, so a line adds at most one
// problem. The order is presence, source file, decoding, size, then content.
void Checker::CheckLine(const SetLine& line, DiskState* disk) {
  std::string relative = line.directory + "\\" + line.name;
  std::string label = "DISK" + std::to_string(line.disk) + ": " + Where(line);
  std::string packedPath = JoinDiskPath(disk->folder, relative);
  PathFacts facts;
  int known = ReadPathFacts(packedPath.c_str(), &facts);
  // Has to come before the open, which is what could block.
  if (known && facts.kind == PathKind::kOther) {
    Problem(disk, label + NotAFile());
    return;
  }
  FileHandle packed = known && facts.kind == PathKind::kFile
                          ? OpenFileForReading(packedPath.c_str())
                          : kNoFile;
  if (packed == kNoFile) {
    Problem(disk, label + " is missing");
    return;
  }
  // Recorded before decoding, so a damaged file still counts towards the disk's charges while a
  // missing one does not. facts must be used here, as it is filled again for the original below.
  disk->content.files.push_back(
      {line.directory, static_cast<uint32_t>(facts.size)});

  Comparison comparison = {kNoFile, 0, 0, 0};
  int compared = 0;
  uint64_t originalSize = 0;
  // Without the tree, comparison.original stays kNoFile: the file is still expanded and its size
  // checked, but its bytes are compared with nothing.
  if (TreeIsThere(line.directory)) {
    std::string originalPath = JoinDiskPath(base_, relative);
    if (ReadPathFacts(originalPath.c_str(), &facts) &&
        facts.kind == PathKind::kOther) {
      // packed is open from here on, so each early return has to close it first.
      CloseFile(packed);
      Problem(disk, label + ": the product tree's file" + NotAFile());
      return;
    }
    if (!ReadPathFacts(originalPath.c_str(), &facts) ||
        facts.kind != PathKind::kFile ||
        (comparison.original = OpenFileForReading(originalPath.c_str())) ==
            kNoFile) {
      CloseFile(packed);
      Problem(disk, label + " is not in the product tree");
      return;
    }
    // Tells a real originalSize from the 0 it starts with, so that a file without a source is not
    // reported as differing in size.
    compared = 1;
    originalSize = facts.size;
  }
  SzddHeaderInfo info = {0, 0};
  SzddStatus status =
      DecodeSzdd({&packed, ReadSource}, {&comparison, CompareExpanded}, &info);
  // Both files are closed before any result is judged, so the returns below leave nothing open.
  CloseFile(packed);
  if (comparison.original != kNoFile) CloseFile(comparison.original);

  if (status != SzddStatus::kOk) {
    // Data that stops too soon is worded apart from data that is wrong; the decoder's own
    // description follows either one.
    const char* what = status == SzddStatus::kTruncatedMatch ||
                               status == SzddStatus::kTooLittleData
                           ? " is truncated: "
                           : " is damaged: ";
    Problem(disk, label + what + DescribeSzddStatus(status));
    return;
  }
  // Comes before the comparison with the original, so a file that fails both is reported for its
  // size.
  if (comparison.expanded != line.size) {
    Problem(disk, label + " expands to " + std::to_string(comparison.expanded) +
                      " bytes, setup.inf says " + std::to_string(line.size));
    return;
  }
  // The sizes catch an original that goes on after the expanded data: with 100 bytes expanded and
  // 120 in the original, all 100 match and differs stays 0.
  if (compared && (comparison.differs || originalSize != comparison.expanded)) {
    Problem(
        disk,
        label + (comparison.differs
                     ? " differs from the product tree's file at byte " +
                           std::to_string(comparison.firstDifference)
                     : " expands to " + std::to_string(comparison.expanded) +
                           " bytes, the product tree's file has " +
                           std::to_string(originalSize)));
    return;
  }
  disk->sound += 1;
}

// Goes the other way from CheckLine, from the files on the disk to the manifest, and completes the
// disk's content with the library and the picture.
void Checker::CheckUnlisted(uint32_t number, DiskState* disk) {
  std::map<std::string, uint32_t> files;
  // Names that begin with a dot are included here, so a stray one on a disk is reported.
  ListFiles(disk->folder, "", 0, &files);
  std::string diskName = "DISK" + std::to_string(number);
  // For disk 2 this is BACK\BACK2.PCX. The picture is charged to the disk but needs no line in
  // setup.inf; another disk's picture is reported like any other unlisted file.
  std::string picture =
      UpperCased("BACK\\BACK" + std::to_string(number) + ".PCX");
  for (const auto& [relative, size] : files) {
    std::string upper = UpperCased(relative);
    int topLevel = relative.find('\\') == std::string::npos;
    // Disk 1's own files are the install library and the manifest.
    if (number == 1 && topLevel) {
      // Every top-level file of disk 1 except setup.inf is added to the library's size, and none
      // is reported as unlisted.
      if (upper != "SETUP.INF") disk->content.libraryBytes += size;
      continue;
    }
    if (upper == picture) {
      disk->content.hasPicture = 1;
      disk->content.pictureSize = size;
      continue;
    }
    if (listed_.count(UpperCased(diskName + "\\" + relative)) == 0) {
      Problem(disk, diskName + ": " + relative +
                        " is on the disk, but no setup.inf line lists it");
    }
  }
}

void Checker::JudgeCapacity(const std::string& name, uint64_t charged,
                            uint64_t capacity, DiskState* disk) {
  CapacityFit fit = FitCapacity(charged, capacity);
  // Returns before charged - capacity is formed, which is unsigned and would wrap if charged were
  // the smaller.
  if (fit == CapacityFit::kWithin) return;
  std::string over =
      std::to_string(charged) + " bytes by the builder's charges, " +
      std::to_string(charged - capacity) +
      " more than SIZE=" + std::to_string(options_.sizeSetting) + " allows";
  if (fit == CapacityFit::kOver) {
    Problem(disk, name + " is over its capacity: " + over);
  } else {
    // Goes straight into the lines and not through Problem, so a note does not make the set
    // unsound.
    report_->lines.push_back("note: " + name + " holds " + over +
                             ", within the " + std::to_string(kBuilderOverrun) +
                             " bytes the builder's charging may go over");
  }
}

void Checker::CheckStart(DiskState* disk) {
  std::vector<std::string> problems, notes;
  CheckInstallStart(disk->folder, &problems, &notes);
  for (const std::string& line : problems) Problem(disk, line);
  for (const std::string& line : notes)
    report_->lines.push_back("note: " + line);
}

void Checker::Summarise(uint32_t number, DiskState* disk) {
  std::string name = "DISK" + std::to_string(number);
  if (disk->folder.empty()) return;
  std::string summary =
      name + ": " + std::to_string(disk->listed) +
      (disk->listed == 1 ? " file listed, " : " files listed, ") +
      std::to_string(disk->sound) + " sound";
  if (options_.sizeSetting != 0) {
    // SIZE counts thousands of bytes, not units of 1024: SIZE=1400 gives 1400000.
    uint64_t capacity = uint64_t{options_.sizeSetting} * 1000;
    uint64_t charged = ChargedBytes(disk->content);
    summary += "; " + std::to_string(charged) + " of " +
               std::to_string(capacity) + " bytes by the builder's charges";
    // Must run before the problem count is added to the summary below, as it may raise it.
    JudgeCapacity(name, charged, capacity, disk);
    // Can be dereferenced without a test because the format table has an entry named "1440".
    const FloppyFormat& floppy = *FindFloppyFormat("1440");
    ImageTree tree;
    std::string error;
    if (!ScanImageFolder(disk->folder, &tree, &error)) {
      // A folder that cannot be scanned is mentioned in the summary but not counted as a problem.
      summary += "; no 1.44 MB image: " + error;
    } else {
      ImageLayout layout = PlanImage(&tree, floppy);
      std::string shortfall = DescribeShortfall(layout, floppy);
      if (shortfall.empty()) {
        summary += "; fits a 1.44 MB image";
      } else {
        summary += "; does not fit a 1.44 MB image";
        // A set packed for floppies must fit them; a larger SIZE is meant
        // for other media.
        uint64_t floppyData =
            uint64_t{DataClusters(floppy)} * ClusterBytes(floppy);
        // The 1440 format has 2847 data clusters of 512 bytes, 1457664 in all. So up to SIZE=1457
        // a disk that does not fit is a problem, and from SIZE=1458 it is only mentioned in the
        // summary.
        if (capacity <= floppyData) {
          Problem(disk, name + " does not fit a 1.44 MB image: " + shortfall);
        }
      }
    }
  }
  if (disk->problems != 0) {
    summary += "; " + std::to_string(disk->problems) +
               (disk->problems == 1 ? " problem" : " problems");
  }
  // Added last, so the summary follows the problems it counts.
  report_->lines.push_back(summary);
}

void Checker::Run(const std::vector<SetLine>& lines) {
  std::vector<DiskFolder> folders;
  std::string error;
  FindDiskFolders(base_, &folders, &error);
  // An ordered map, so the report goes through the disks by number whatever the order of the
  // lines.
  std::map<uint32_t, DiskState> disks;
  for (const DiskFolder& folder : folders)
    disks[folder.number].folder = folder.path;
  for (const SetLine& line : lines) {
    // Indexing creates the entry for a disk that has lines but no folder; its empty folder marks
    // it as missing in the loop below.
    disks[line.disk].listed += 1;
    listed_.insert(UpperCased("DISK" + std::to_string(line.disk) + "\\" +
                              line.directory + "\\" + line.name));
  }
  // Has to be done before the disks, because CheckLine decides by trees_ whether there is a source
  // to compare with.
  for (const char* tree : kTrees) {
    PathFacts facts;
    if (ReadPathFacts(JoinDiskPath(base_, tree).c_str(), &facts) &&
        facts.kind == PathKind::kDirectory) {
      trees_.insert(UpperCased(tree));
    }
  }

  for (auto& [number, disk] : disks) {
    if (disk.folder.empty()) {
      Problem(nullptr, "DISK" + std::to_string(number) +
                           " is missing: setup.inf lists " +
                           std::to_string(disk.listed) +
                           (disk.listed == 1 ? " file on it" : " files on it"));
      // A missing disk gets one problem for all its files, not one for each line.
      continue;
    }
    if (number == 1) CheckStart(&disk);
    for (const SetLine& line : lines) {
      if (line.disk == number) CheckLine(line, &disk);
    }
    CheckUnlisted(number, &disk);
    Summarise(number, &disk);
  }

  // These keys leave out the disk, unlike listed_, because a product tree does not say which disk
  // a file went to.
  std::set<std::string> inManifest;
  for (const SetLine& line : lines) {
    inManifest.insert(UpperCased(line.directory + "\\" + line.name));
  }
  for (const char* tree : kTrees) {
    if (trees_.count(UpperCased(tree)) == 0) continue;
    std::map<std::string, uint32_t> files;
    // Passing the tree's name as prefix gives paths such as "root\doc\A.TXT", the same form as the
    // keys of inManifest.
    ListFiles(JoinDiskPath(base_, tree), tree, 1, &files);
    for (const auto& entry : files) {
      if (inManifest.count(UpperCased(entry.first)) == 0) {
        Problem(nullptr,
                entry.first +
                    " is in the product tree, but no setup.inf line lists it");
      }
    }
  }
  if (trees_.empty()) {
    report_->lines.push_back(
        "no product tree in " + base_ +
        ": the files were not compared with their sources");
  }
}

// Names come from setup.inf and the disks as they are: a control byte in
// one is shown as \xNN, never sent to the terminal.
void ShowControlBytes(SetReport* report) {
  for (std::string& line : report->lines) line = ShownText(line);
}

}  // namespace

void CheckDiskSet(const std::string& base, const std::vector<SetLine>& lines,
                  const SetCheckOptions& options, SetReport* report) {
  // The report may have been used before; what it held is dropped.
  report->lines.clear();
  report->problems = 0;
  Checker checker(base, options, report);
  checker.Run(lines);
  // Comes after the run, when every line this check adds is in place; the names are compared and
  // opened in their raw form.
  ShowControlBytes(report);
}
