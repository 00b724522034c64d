/*
 * Lays out a scanned tree as a FAT12 floppy image, builds it in memory and saves it. PlanImage
 * must run first, with the same format, because it stores in the tree the cluster numbers that
 * BuildImage writes to. DescribeShortfall must then return an empty text, since BuildImage takes
 * it for granted that the plan fits. BuildImage fills the boot sector, the FATs, the root
 * directory and the data clusters, then the serial number. SaveImageFile puts the finished bytes
 * on the host's disk.
 */
#include "images/image_writer.h"

#include <cstdio>
#include <cstring>

#include "images/fat_names.h"
#include "platform/directories.h"
#include "platform/file_io.h"
#include "platform/path_room.h"

namespace {

// The zero that ends this string is copied into the sector with it and stops the print loop of the
// boot code.
const char kNotBootable[] =
    "\r\nThis disk is not bootable.\r\n"
    "Remove it and press any key to restart.\r\n";

void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Put16 stores just the low 16 bits of what it gets, so the first call needs no mask.
void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value);
  Put16(at + 2, value >> 16);
}

// Must agree with what WriteFolderEntries writes, as the room for a subfolder is planned from this
// count. A subfolder holding just "Readme.txt" needs 2 + 2 = 4 entries, or 128 bytes.
uint32_t FolderEntries(const ImageTree& tree, const ImageEntry& folder,
                       int isRoot, int hasLabel) {
  uint32_t count = isRoot ? (hasLabel ? 1 : 0) : 2;  // label, or "." and ".."
  for (uint32_t child : folder.children) {
    count += EntriesForName(tree.entries[child].name);
  }
  return count;
}

// Gives each child one unbroken run of clusters. The counter is shared with the recursion, so a
// subfolder's content follows directly after the subfolder's own clusters.
void PlanFolder(ImageTree* tree, uint32_t index, uint32_t clusterBytes,
                uint32_t* next) {
  // Planning adds no entries, so the list and the references stay valid.
  const std::vector<uint32_t>& children = tree->entries[index].children;
  for (uint32_t child : children) {
    ImageEntry& entry = tree->entries[child];
    uint32_t bytes = entry.isFolder
                         ? FolderEntries(*tree, entry, 0, 0) * kEntryBytes
                         : entry.size;
    // Rounds up: 1025 bytes in clusters of 512 take 1536 / 512 = 3. An empty file takes none and
    // keeps first cluster 0, while a subfolder has at least its two dot entries and so at least
    // one cluster.
    entry.clusters = (bytes + clusterBytes - 1) / clusterBytes;
    entry.firstCluster = entry.clusters == 0 ? 0 : *next;
    *next += entry.clusters;
    if (entry.isFolder) PlanFolder(tree, child, clusterBytes, next);
  }
}

void SetFatEntry(uint8_t* fat, uint32_t cluster, uint32_t value) {
  // Two entries share three bytes, and the masks keep the neighbour's half of the middle one.
  // Value 0x003 for cluster 2 and 0xFFF for cluster 3 give the bytes 03 F0 FF from offset 3.
  uint8_t* at = fat + cluster * 3 / 2;
  if (cluster % 2 == 0) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>((at[1] & 0xF0) | ((value >> 8) & 0x0F));
  } else {
    at[0] = static_cast<uint8_t>((at[0] & 0x0F) | ((value << 4) & 0xF0));
    at[1] = static_cast<uint8_t>(value >> 4);
  }
}

void WriteShortEntry(uint8_t* entry, const uint8_t packed[11],
                     uint8_t attributes, uint8_t caseBits, uint32_t cluster,
                     uint32_t size, DosStamp stamp) {
  // Clearing first leaves the tenths of the creation time and the high cluster word at zero.
  memset(entry, 0, kEntryBytes);
  memcpy(entry, packed, 11);
  entry[11] = attributes;
  entry[12] = caseBits;
  // One stamp serves as creation, last access and last write; last access has a date but no time
  // field.
  Put16(entry + 14, stamp.time);
  Put16(entry + 16, stamp.date);
  Put16(entry + 18, stamp.date);
  Put16(entry + 22, stamp.time);
  Put16(entry + 24, stamp.date);
  Put16(entry + 26, cluster);
  Put32(entry + 28, size);
}

// The entries of one folder, written at out (which has room for them).
void WriteFolderEntries(const ImageTree& tree, const ImageEntry& folder,
                        uint32_t parentCluster, int isRoot,
                        const std::string& label, const ImageClock& clock,
                        uint8_t* out) {
  DosStamp folderStamp = StampFor(clock, folder.writeTime);
  if (isRoot) {
    if (!label.empty()) {
      uint8_t packed[11];
      memset(packed, ' ', 11);
      // The label must be at most 11 characters, which MakeVolumeLabel ensures.
      memcpy(packed, label.data(), label.size());
      WriteShortEntry(out, packed, kAttributeVolumeLabel, 0, 0, 0, folderStamp);
      out += kEntryBytes;
    }
  } else {
    uint8_t dot[11], dotDot[11];
    memset(dot, ' ', 11);
    memset(dotDot, ' ', 11);
    dot[0] = '.';
    dotDot[0] = dotDot[1] = '.';
    WriteShortEntry(out, dot, kAttributeFolder, 0, folder.firstCluster, 0,
                    folderStamp);
    // For a folder directly below the root, parentCluster is 0. That is how FAT names the root,
    // which has no cluster of its own.
    WriteShortEntry(out + kEntryBytes, dotDot, kAttributeFolder, 0,
                    parentCluster, 0, folderStamp);
    out += 2 * kEntryBytes;
  }
  for (uint32_t child : folder.children) {
    const ImageEntry& entry = tree.entries[child];
    uint8_t packed[11];
    PackShortName(entry.shortName, packed);
    uint32_t entries = EntriesForName(entry.name);
    if (entries > 1) {
      // The long-name parts must stand directly before their short entry, and their checksum is
      // taken from the same packed bytes that go into it.
      WriteLongNameEntries(entry.name, packed, out);
      out += (entries - 1) * kEntryBytes;
    }
    WriteShortEntry(out, packed,
                    entry.isFolder ? kAttributeFolder : kAttributeArchive,
                    ShortNameCaseBits(entry.name), entry.firstCluster,
                    entry.size, StampFor(clock, entry.writeTime));
    out += kEntryBytes;
  }
}

// Has to be called before the next file operation, such as closing the handle, which could replace
// the error.
std::string FileErrorText() {
  char text[160];
  DescribeFileError(LastFileError(), text, sizeof text);
  return text;
}

int ReadFileInto(const ImageEntry& entry, uint8_t* out, std::string* error) {
  FileHandle file = OpenFileForReading(entry.hostPath.c_str());
  if (file == kNoFile) {
    *error = entry.hostPath + ": cannot be read: " + FileErrorText();
    return 0;
  }
  uint32_t done = 0, got = 0;
  int ok = 1;
  while (ok && done < entry.size) {
    ok = ReadFromFile(file, out + done, entry.size - done, &got);
    // A read may deliver less than was asked for, so the loop goes on until the size is reached.
    // No bytes means the end of the file or a failed read; ok tells them apart below.
    if (got == 0) break;
    done += got;
  }
  // One byte more than expected means the file grew, or was 4 GiB or more
  // and the search reported its size modulo 2^32.
  uint8_t extra;
  uint32_t more = 0;
  if (ok && done == entry.size) ok = ReadFromFile(file, &extra, 1, &more);
  if (!ok) {
    *error = entry.hostPath + ": read error: " + FileErrorText();
    CloseFile(file);
    return 0;
  }
  CloseFile(file);
  // Fewer bytes than planned means the file shrank. Either way the entry's size would no longer
  // match its content.
  if (done != entry.size || more != 0) {
    *error = entry.hostPath + ": its size changed while the image was made";
    return 0;
  }
  return 1;
}

// Writes what lies below a folder, not the folder's own entries: those are written by the caller,
// into the root area for the root or into clusters for a subfolder.
int WriteFolderContent(const ImageTree& tree, uint32_t index,
                       const FloppyFormat& format, const ImageClock& clock,
                       uint8_t* image, std::string* error) {
  const ImageEntry& folder = tree.entries[index];
  uint32_t dataStart = FirstDataSector(format) * kSectorBytes;
  uint32_t clusterBytes = ClusterBytes(format);
  for (uint32_t child : folder.children) {
    const ImageEntry& entry = tree.entries[child];
    if (entry.clusters == 0) continue;
    // Data clusters are numbered from 2, so cluster 2 lies at the very start of the data area.
    // Whatever a file leaves of its last cluster stays zero.
    uint8_t* at = image + dataStart +
                  (entry.firstCluster - kFirstDataCluster) * clusterBytes;
    if (entry.isFolder) {
      WriteFolderEntries(tree, entry, folder.firstCluster, 0, "", clock, at);
      if (!WriteFolderContent(tree, child, format, clock, image, error))
        return 0;
    } else if (!ReadFileInto(entry, at, error)) {
      return 0;
    }
  }
  return 1;
}

void WriteBootSector(const FloppyFormat& format, const std::string& label,
                     uint8_t* sector) {
  // A short jump counts from the byte after it: 2 + 0x3C = 0x3E, where the boot code is placed.
  static const uint8_t kJump[3] = {0xEB, 0x3C, 0x90};
  memcpy(sector, kJump, 3);
  memcpy(sector + 0x03, "MSWIN4.1", 8);
  Put16(sector + 0x0B, kSectorBytes);
  sector[0x0D] = static_cast<uint8_t>(format.sectorsPerCluster);
  Put16(sector + 0x0E, kReservedSectors);
  sector[0x10] = kFatCount;
  Put16(sector + 0x11, format.rootEntries);
  Put16(sector + 0x13, format.totalSectors);
  sector[0x15] = format.media;
  Put16(sector + 0x16, format.sectorsPerFat);
  Put16(sector + 0x18, format.sectorsPerTrack);
  Put16(sector + 0x1A, format.heads);
  sector[0x24] = 0x00;
  sector[0x26] = 0x29;
  memset(sector + 0x2B, ' ', 11);
  // The field was filled with blanks just before, so copying the bare length pads the label.
  memcpy(sector + 0x2B, label.empty() ? "NO NAME" : label.c_str(),
         label.empty() ? 7 : label.size());
  memcpy(sector + 0x36, "FAT12   ", 8);

  // Real-mode boot code at 0x7C3E: print the message through the BIOS,
  // wait for a key, then ask the BIOS to boot again.
  const uint32_t codeAt = 0x3E;
  // Interrupts are off while the stack is moved, and ds is 0 so that the message can be addressed
  // from 0x7C00. The jumps are relative: inserting or removing an instruction means adjusting
  // their distances and the offset of the message operand.
  const uint8_t code[] = {
      0xFA,              // cli
      0x31, 0xC0,        // xor ax, ax
      0x8E, 0xD8,        // mov ds, ax
      0x8E, 0xD0,        // mov ss, ax
      0xBC, 0x00, 0x7C,  // mov sp, 0x7C00
      0xFB,              // sti
      0xFC,              // cld
      0xBE, 0x00, 0x00,  // mov si, message (filled in below)
      0xAC,              // next: lodsb
      0x84, 0xC0,        // test al, al
      0x74, 0x09,        // jz done
      0xB4, 0x0E,        // mov ah, 0x0E (teletype output)
      0xBB, 0x07, 0x00,  // mov bx, 0x0007
      0xCD, 0x10,        // int 0x10
      0xEB, 0xF2,        // jmp next
      0x31, 0xC0,        // done: xor ax, ax
      0xCD, 0x16,        // int 0x16 (wait for a key)
      0xCD, 0x19,        // int 0x19 (boot again)
      0xEB, 0xFE,        // jmp $ (should the BIOS return)
  };
  memcpy(sector + codeAt, code, sizeof code);
  uint32_t messageAt = codeAt + sizeof code;
  // The operand of mov si is at offset 13 of the code. The code is 37 bytes long, so the message
  // starts at 0x3E + 37 = 0x63 and the operand becomes 0x7C63.
  Put16(sector + codeAt + 13, 0x7C00 + messageAt);
  memcpy(sector + messageAt, kNotBootable, sizeof kNotBootable);
  sector[0x1FE] = 0x55;
  sector[0x1FF] = 0xAA;
}

// FNV-1a over the image: the serial number follows from the content alone.
uint32_t ContentSerial(const std::vector<uint8_t>& image) {
  uint32_t hash = 2166136261u;
  for (uint8_t byte : image) {
    hash = (hash ^ byte) * 16777619u;
  }
  return hash;
}

}  // namespace

// Sets the cluster fields of everything below the root afresh, so one tree can be planned again
// for another format.
ImageLayout PlanImage(ImageTree* tree, const FloppyFormat& format) {
  ImageLayout layout = {};
  uint32_t next = kFirstDataCluster;
  PlanFolder(tree, 0, ClusterBytes(format), &next);
  layout.clustersNeeded = next - kFirstDataCluster;
  // Counts the label entry whether or not a label will be written, so the plan holds in both
  // cases.
  layout.rootEntriesNeeded = FolderEntries(*tree, tree->entries[0], 1, 1);
  return layout;
}

std::string DescribeShortfall(const ImageLayout& layout,
                              const FloppyFormat& format) {
  std::string text;
  uint32_t clusters = DataClusters(format);
  uint32_t clusterBytes = ClusterBytes(format);
  char line[320];
  // Needing 2900 clusters of 512 bytes where there are 2847 is reported as 53 more, or 27136
  // bytes. Both shortages can appear in one text.
  if (layout.clustersNeeded > clusters) {
    uint32_t short_ = layout.clustersNeeded - clusters;
    snprintf(line, sizeof line,
             "its files and folders need %u clusters of %u bytes, %u more "
             "(%u bytes) than the %u there are",
             layout.clustersNeeded, clusterBytes, short_, short_ * clusterBytes,
             clusters);
    text += line;
  }
  if (layout.rootEntriesNeeded > format.rootEntries) {
    snprintf(line, sizeof line,
             "its root folder needs %u entries (with the label and long "
             "names), %u more than the %u there are",
             layout.rootEntriesNeeded,
             layout.rootEntriesNeeded - format.rootEntries, format.rootEntries);
    if (!text.empty()) text += "; ";
    text += line;
  }
  return text;
}

int BuildImage(const ImageTree& tree, const FloppyFormat& format,
               const std::string& label, const ImageClock& clock,
               std::vector<uint8_t>* image, std::string* error) {
  // The zeros matter: a FAT entry of 0 marks a free cluster, and a directory entry that begins
  // with 0 ends the list.
  image->assign(ImageBytes(format), 0);
  uint8_t* bytes = image->data();
  WriteBootSector(format, label, bytes);

  uint8_t* fat = bytes + kReservedSectors * kSectorBytes;
  // The first two entries stand for no cluster. With media byte 0xF0 they make the FAT begin with
  // F0 FF FF.
  SetFatEntry(fat, 0, 0xF00 | format.media);
  SetFatEntry(fat, 1, kFatEndOfChain);
  for (const ImageEntry& entry : tree.entries) {
    for (uint32_t i = 0; i < entry.clusters; ++i) {
      uint32_t cluster = entry.firstCluster + i;
      // Each entry names the next cluster and the last one ends the chain: a file of 3 clusters
      // from 5 gives 5 to 6, 6 to 7, and 7 the end mark. The root has no clusters and so adds no
      // chain.
      SetFatEntry(fat, cluster,
                  i + 1 == entry.clusters ? kFatEndOfChain : cluster + 1);
    }
  }
  uint32_t fatBytes = format.sectorsPerFat * kSectorBytes;
  // The second FAT is a copy, so it has to be made after the last chain is written.
  memcpy(fat + fatBytes, fat, fatBytes);

  uint8_t* root = fat + kFatCount * fatBytes;
  WriteFolderEntries(tree, tree.entries[0], 0, 1, label, clock, root);
  if (!WriteFolderContent(tree, 0, format, clock, bytes, error)) return 0;

  // Comes last, while the serial field is still zero, so the hash covers the finished content.
  // With a fixed clock, the same input gives the same serial number.
  Put32(bytes + 0x27, ContentSerial(*image));
  return 1;
}

int SaveImageFile(const std::string& path, const std::vector<uint8_t>& image,
                  std::string* error) {
  char temporary[4 * kPathRoom];
  // The image goes into a temporary file first, so a failed write leaves whatever stood at path as
  // it was.
  FileHandle file = CreateFileBeside(path.c_str(), temporary, sizeof temporary);
  if (file == kNoFile) {
    *error = path + ": cannot be written: " + FileErrorText();
    return 0;
  }
  int written =
      WriteToFile(file, image.data(), static_cast<uint32_t>(image.size()));
  std::string cause = written ? "" : FileErrorText();
  // Closing can still report that data did not reach the disk, so it counts as a write error. If
  // the write had already failed, its own cause is kept.
  if (!CloseFile(file) && written) {
    written = 0;
    cause = FileErrorText();
  }
  if (!written) {
    DeleteOneFile(temporary);
    *error = path + ": write error: " + cause;
    return 0;
  }
  if (!MoveFileIntoPlace(temporary, path.c_str())) {
    DeleteOneFile(temporary);
    *error =
        path +
        ": cannot be put in place (a folder or a read-only file of that name?)";
    return 0;
  }
  return 1;
}
