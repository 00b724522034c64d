/*
 * Plans an image for each disk folder in turn and adds one line per folder to the report. A folder
 * that cannot be scanned or does not fit counts as a problem, and the loop goes on with the next.
 */
#include "images/format_fit_check.h"

#include <vector>

#include "images/disk_folders.h"
#include "images/image_tree.h"
#include "images/image_writer.h"

void CheckSetFitsFormat(const std::string& base, const FloppyFormat& format,
                        SetReport* report) {
  std::vector<DiskFolder> folders;
  std::string error;
  if (!FindDiskFolders(base, &folders, &error)) return;
  std::string image = std::string(" a ") + format.title + " image";
  for (const DiskFolder& folder : folders) {
    std::string name = "DISK" + std::to_string(folder.number);
    ImageTree tree;
    if (!ScanImageFolder(folder.path, &tree, &error)) {
      report->lines.push_back(name + " cannot be" + image + ": " + error);
      report->problems += 1;
      continue;
    }
    ImageLayout layout = PlanImage(&tree, format);
    std::string shortfall = DescribeShortfall(layout, format);
    if (!shortfall.empty()) {
      report->lines.push_back(name + " does not fit" + image + ": " +
                              shortfall);
      report->problems += 1;
      continue;
    }
    // These unsigned subtractions cannot wrap, because an empty shortfall means neither need
    // exceeds the format. With 2847 clusters of 512 bytes and 2800 needed, 47 * 512 = 24064 bytes
    // are spare.
    uint32_t spare =
        (DataClusters(format) - layout.clustersNeeded) * ClusterBytes(format);
    report->lines.push_back(
        name + " fits" + image + ": " + std::to_string(spare) + " bytes and " +
        std::to_string(format.rootEntries - layout.rootEntriesNeeded) +
        " root entries to spare");
  }
}
