/*
 * Maps the first component of a manifest folder to a tree, and the tree to a real folder on this
 * machine. It also decides which lines install when the system and ntsys32 trees carry the same
 * file. EntryInstalls answers for one line by scanning the manifest, while MarkInstallingEntries
 * answers for all lines and first gathers the ntsys32 ones. Both must keep to the same rule.
 */
#include "installer/destination_table.h"

#include "installer/install_text.h"
#include "support/scratch_buffer.h"

namespace {

// The part after the tree's own name: "" or "\doc\images".
const char* BelowTree(const char* directory) {
  // The separator stays with the rest: "root\doc" gives "\doc", and "root" gives "".
  const char* p = directory;
  while (*p && *p != '\\') ++p;
  return p;
}

// Whether two lines name the same place below their trees.
int SamePlace(const ManifestEntry& a, const ManifestEntry& b) {
  return SameTextNoCase(BelowTree(a.directory), BelowTree(b.directory)) &&
         SameTextNoCase(a.name, b.name);
}

}  // namespace

DestinationTree TreeOf(const char* directory) {
  const char* below = BelowTree(directory);
  uint32_t n = static_cast<uint32_t>(below - directory);
  // The length is tested too, so "systems" is not taken for "system". Every name that is neither
  // of the two counts as root.
  if (n == 6 && SamePrefixNoCase(directory, "system", 6)) {
    return DestinationTree::kSystem;
  }
  if (n == 7 && SamePrefixNoCase(directory, "ntsys32", 7)) {
    return DestinationTree::kNtSystem;
  }
  return DestinationTree::kRoot;
}

int DestinationFolder(const char* directory, const InstallPlaces& places,
                      char* folder, uint32_t room) {
  const char* base = TreeOf(directory) == DestinationTree::kRoot
                         ? places.target
                         : places.systemFolder;
  if (!CopyText(folder, room, base)) return 0;
  const char* below = BelowTree(directory);
  if (!*below) return 1;
  // With the target "C:\" and root\doc, the folder ends in a separator, so "\doc" loses its own
  // and the result is "C:\doc".
  uint32_t n = TextLength(folder);
  // One separator between, whether or not the base ends in one ("C:\").
  if (n > 0 && folder[n - 1] == '\\') ++below;
  return AppendText(folder, room, below);
}

int EntryInstalls(const RecordArray& manifest, uint32_t index,
                  const InstallPlaces& places) {
  ManifestEntry entry;
  if (!manifest.GetRecord(&entry, index)) return 0;
  DestinationTree tree = TreeOf(entry.directory);
  if (tree == DestinationTree::kNtSystem) return places.ntFamily;
  if (tree != DestinationTree::kSystem || !places.ntFamily) return 1;
  ManifestEntry other;
  for (uint32_t i = 0; i < manifest.Count(); ++i) {
    manifest.GetRecord(&other, i);
    if (TreeOf(other.directory) == DestinationTree::kNtSystem &&
        SamePlace(entry, other)) {
      return 0;
    }
  }
  return 1;
}

int MarkInstallingEntries(const RecordArray& manifest,
                          const InstallPlaces& places, uint8_t* marks) {
  uint32_t count = manifest.Count();
  ManifestEntry entry, other;
  uint32_t ntLines = 0;
  for (uint32_t i = 0; i < count; ++i) {
    manifest.GetRecord(&entry, i);
    DestinationTree tree = TreeOf(entry.directory);
    // Final for the 9x family; on NT a system line may still lose its mark below.
    marks[i] = tree == DestinationTree::kNtSystem
                   ? static_cast<uint8_t>(places.ntFamily ? 1 : 0)
                   : 1;
    if (tree == DestinationTree::kNtSystem) ++ntLines;
  }
  if (!places.ntFamily || ntLines == 0) return 1;
  // The ntsys32 lines' numbers, so that each system line meets only them.
  ScratchBuffer numbers(ntLines * static_cast<uint32_t>(sizeof(uint32_t)));
  // The marks are then only half worked out: system lines that ntsys32 replaces still hold 1.
  if (!numbers.data) return 0;
  uint32_t* nt = static_cast<uint32_t*>(numbers.data);
  uint32_t n = 0;
  for (uint32_t i = 0; i < count; ++i) {
    manifest.GetRecord(&entry, i);
    // The same test as in the counting pass, so n ends at ntLines and the buffer is filled
    // exactly.
    if (TreeOf(entry.directory) == DestinationTree::kNtSystem) nt[n++] = i;
  }
  for (uint32_t i = 0; i < count; ++i) {
    manifest.GetRecord(&entry, i);
    if (TreeOf(entry.directory) != DestinationTree::kSystem) continue;
    for (uint32_t j = 0; j < n; ++j) {
      manifest.GetRecord(&other, nt[j]);
      if (SamePlace(entry, other)) {
        marks[i] = 0;
        break;
      }
    }
  }
  return 1;
}
