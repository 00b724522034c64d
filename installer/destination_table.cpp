#include "installer/destination_table.h"

#include "installer/install_text.h"

namespace {

// The part after the tree's own name: "" or "\doc\images".
const char* BelowTree(const char* directory) {
  const char* p = directory;
  while (*p && *p != '\\') ++p;
  return p;
}

}  // namespace

DestinationTree TreeOf(const char* directory) {
  const char* below = BelowTree(directory);
  uint32_t n = static_cast<uint32_t>(below - directory);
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
  const char* below = BelowTree(entry.directory);
  ManifestEntry other;
  for (uint32_t i = 0; i < manifest.Count(); ++i) {
    manifest.GetRecord(&other, i);
    if (TreeOf(other.directory) == DestinationTree::kNtSystem &&
        SameTextNoCase(BelowTree(other.directory), below) &&
        SameTextNoCase(other.name, entry.name)) {
      return 0;
    }
  }
  return 1;
}
