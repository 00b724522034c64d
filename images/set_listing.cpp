/*
 * Builds the texts that go with a set of disk images, as strings for the caller to write out. The
 * order of the images vector is the disk order in all three, and DisksListingText takes in the
 * mount line made by DosBoxMountLine.
 */
#include "images/set_listing.h"

#include <cstdio>

std::string DosBoxMountLine(const std::vector<ListedImage>& images) {
  std::string line = "imgmount a";
  for (const ListedImage& image : images) line += " " + image.fileName;
  return line + " -t floppy";
}

std::string PlaylistText(const std::vector<ListedImage>& images) {
  std::string text;
  for (const ListedImage& image : images) text += image.fileName + "\n";
  return text;
}

std::string DisksListingText(const std::vector<ListedImage>& images,
                             const FloppyFormat& format,
                             const std::string& playlistName) {
  char line[256];
  snprintf(line, sizeof line, "%u %s, %s images of %u bytes each\r\n\r\n",
           static_cast<unsigned>(images.size()),
           images.size() == 1 ? "disk" : "disks", format.title,
           ImageBytes(format));
  std::string text = line;
  for (const ListedImage& image : images) {
    // The widths are minimums that line the columns up for an 8.3 name and an 11-character label;
    // snprintf cuts a line that would overrun the buffer.
    snprintf(line, sizeof line,
             "%-12s  %u bytes  label %-11s  %u %s, %u bytes free\r\n",
             image.fileName.c_str(), ImageBytes(format), image.label.c_str(),
             image.files, image.files == 1 ? "file" : "files", image.freeBytes);
    text += line;
  }
  // Joined as strings, not through line, because the mount line grows with the set and could pass
  // 256 characters.
  text += "\r\nDOSBox (Ctrl+F4 changes the disk): " + DosBoxMountLine(images) +
          "\r\n";
  text +=
      "RetroArch playlist (Disc Control changes the disk): " + playlistName +
      "\r\n";
  return text;
}
