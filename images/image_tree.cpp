/*
 * Reads a host folder recursively into one flat list whose entries refer to their children by
 * index. ScanImageFolder puts the folder itself at index 0, and ScanInto lists a folder, checks
 * and names its children, then appends them and descends. A subfolder's content thus stands in the
 * list before its next sibling. The first thing an image cannot hold ends the scan with an error.
 */
#include "images/image_tree.h"

#include <cstdint>
#include <map>

#include "images/disk_folders.h"
#include "images/fat_names.h"
#include "images/text_case.h"
#include "platform/directories.h"
#include "platform/directory_search.h"
#include "platform/file_io.h"

namespace {

// A file the image can hold: a regular file (a device or a pipe would be
// read as whatever it gives, or wait for ever) below the 4 GiB that an
// entry's size field can count.
int CheckFileEntry(const std::string& path, std::string* error) {
  PathFacts facts;
  if (!ReadPathFacts(path.c_str(), &facts) ||
      facts.kind == PathKind::kMissing) {
    *error = path + ": cannot be read";
    return 0;
  }
  if (facts.kind != PathKind::kFile) {
    *error = path +
             ": not a regular file (a device or a pipe); an image holds only "
             "files and folders";
    return 0;
  }
  // The size field of an entry has 32 bits, so 4294967295 bytes is the largest size accepted.
  if (facts.size > UINT32_MAX) {
    *error = path + ": " + std::to_string(facts.size) +
             " bytes; an image holds only files below 4 GiB (4294967296 "
             "bytes)";
    return 0;
  }
  return 1;
}

int ScanInto(ImageTree* tree, uint32_t index, int depth, std::string* error) {
  // Far deeper than a floppy's path length allows; stops a runaway descent.
  if (depth > 64) {
    *error = tree->entries[index].hostPath + ": folders nested too deep";
    return 0;
  }
  // A copy, not a reference: the list grows further down, which can move its entries.
  std::string folder = tree->entries[index].hostPath;
  FoundEntry found;
  SearchHandle search =
      FindFirstEntry(JoinDiskPath(folder, "*.*").c_str(), &found);
  if (search == kNoSearch) {
    *error = folder + (PathExists(folder.c_str())
                           ? ": not a folder, or it cannot be read"
                           : ": no such folder");
    return 0;
  }
  std::vector<ImageEntry> children;
  do {
    std::string name = found.name;
    if (name == "." || name == "..") continue;
    ImageEntry entry = {};
    entry.name = name;
    entry.hostPath = JoinDiskPath(folder, name);
    std::string why = WhyNameCannotBeHeld(name);
    // The search is still open in this loop, so each early return has to close it first.
    if (!why.empty()) {
      CloseSearch(search);
      *error = entry.hostPath + ": a name the image cannot hold (" + why + ")";
      return 0;
    }
    // Links are refused before the folder test, so the descent cannot follow one out of the tree
    // or round in a circle.
    if (found.attributes & kFoundLink) {
      CloseSearch(search);
      *error =
          entry.hostPath + ": a link; an image holds only files and folders";
      return 0;
    }
    entry.isFolder = (found.attributes & kFoundDirectory) != 0;
    if (!entry.isFolder && !CheckFileEntry(entry.hostPath, error)) {
      CloseSearch(search);
      return 0;
    }
    entry.size = entry.isFolder ? 0 : found.size;
    entry.writeTime = found.writeTime;
    children.push_back(entry);
  } while (FindNextEntry(search, &found) == 0);
  // Closed before any descent, so nested folders do not pile up open searches.
  CloseSearch(search);

  std::map<std::string, std::string> seen;
  std::vector<std::string> names;
  for (const ImageEntry& child : children) {
    // Keyed by the upper-cased name, with the original kept for the message. This also secures
    // what AssignShortNames relies on, that names differ beyond case.
    auto [at, fresh] = seen.emplace(UpperCased(child.name), child.name);
    if (!fresh) {
      *error = folder + ": \"" + at->second + "\" and \"" + child.name +
               "\" differ only in case, which the image cannot hold apart";
      return 0;
    }
    names.push_back(child.name);
  }
  // Done for the whole folder at once, since aliases must be unique within it. Results come in the
  // order of names, which is that of children.
  std::vector<std::string> shortNames = AssignShortNames(names);
  for (size_t i = 0; i < children.size(); ++i) {
    children[i].shortName = shortNames[i];
    // The index is the position the entry is about to take, so it must be read before the
    // push_back. Entries are reached by index each time because that push_back, or one in the
    // descent, can reallocate the list.
    uint32_t childIndex = static_cast<uint32_t>(tree->entries.size());
    tree->entries[index].children.push_back(childIndex);
    tree->entries.push_back(children[i]);
    if (children[i].isFolder) {
      if (!ScanInto(tree, childIndex, depth + 1, error)) return 0;
    } else {
      tree->fileCount += 1;
      tree->fileBytes += children[i].size;
    }
  }
  return 1;
}

}  // namespace

int ScanImageFolder(const std::string& folder, ImageTree* tree,
                    std::string* error) {
  tree->entries.clear();
  tree->fileCount = 0;
  tree->fileBytes = 0;
  ImageEntry root = {};
  root.hostPath = folder;
  root.isFolder = 1;
  // The root's own time is left unknown, so its stamp is the start of 1980 unless the clock is
  // fixed.
  root.writeTime = -1;
  tree->entries.push_back(root);
  return ScanInto(tree, 0, 0, error);
}

std::string LastPathComponent(const std::string& path) {
  size_t end = path.size();
  while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\')) --end;
  size_t start = end;
  // The colon stops the walk too, so "A:DISK1" gives "DISK1", while "C:\" gives an empty string.
  while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\' &&
         path[start - 1] != ':') {
    --start;
  }
  return path.substr(start, end - start);
}
