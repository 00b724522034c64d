// The name look-up on POSIX hosts: each name of a path that has no exact
// match is matched without regard to case among the entries of its folder,
// whose listing is kept between calls.
#include "platform/name_lookup_posix.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/name_lookup.h"
#include "platform/search_core.h"

const char kPathSeparator = '/';

namespace {

// Folder listings, by folder (device and inode, so that a relative path
// read from another working directory still finds its own): for each name
// made upper case, the entry that comes first in search order (and the other
// spellings of it, so that one can go without reading the folder again). A
// listing is
// used only while the folder's time of change is the one it was read at, or
// that the layer's own change left; reading it once per folder instead of
// once per lookup keeps a folder of n files from costing n^2. The programs
// started through this layer may change the folders of the paths they are
// given: those are forgotten when they end. A change by anyone else within
// the same tick of the file system's clock as the last one seen here cannot
// show in the time stamps: that alone can go unseen.
struct Spellings {
  std::string first;                // in search order
  std::vector<std::string> others;  // nearly always none
};

struct FolderListing {
  struct timespec changed;
  struct timespec statusChanged;
  nlink_t links;
  std::unordered_map<std::string, Spellings> byUpper;
};

typedef std::pair<dev_t, ino_t> FolderKey;

struct FolderKeyHash {
  size_t operator()(const FolderKey& key) const {
    return std::hash<uint64_t>()(static_cast<uint64_t>(key.first) * 1000003u ^
                                 static_cast<uint64_t>(key.second));
  }
};

std::unordered_map<FolderKey, FolderListing, FolderKeyHash> folderListings;
// Programs may be started and watched from several threads at once, and
// their paths are looked up there: every use of the listings holds this.
std::mutex listingsLock;
// Enough for every folder of a build; beyond, they are all read afresh.
constexpr size_t kMostFolderListings = 4096;

std::string UpperName(const std::string& name) {
  std::string upper(name);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

void AddToListing(FolderListing* listing, const std::string& name) {
  std::string upper = UpperName(name);
  auto found = listing->byUpper.find(upper);
  if (found == listing->byUpper.end()) {
    listing->byUpper.emplace(std::move(upper), Spellings{name, {}});
    return;
  }
  Spellings& spellings = found->second;
  if (spellings.first == name ||
      std::find(spellings.others.begin(), spellings.others.end(), name) !=
          spellings.others.end())
    return;
  if (ComesFirstInSearch(name.c_str(), spellings.first.c_str())) {
    spellings.others.push_back(spellings.first);
    spellings.first = name;
  } else {
    spellings.others.push_back(name);
  }
}

// 0 when the listing did not hold the name: it is out of date.
bool RemoveFromListing(FolderListing* listing, const std::string& name) {
  auto found = listing->byUpper.find(UpperName(name));
  if (found == listing->byUpper.end()) return false;
  Spellings& spellings = found->second;
  std::vector<std::string>& others = spellings.others;
  if (spellings.first != name) {
    auto other = std::find(others.begin(), others.end(), name);
    if (other == others.end()) return false;
    others.erase(other);
    return true;
  }
  if (others.empty()) {
    listing->byUpper.erase(found);
    return true;
  }
  auto next = others.begin();
  for (auto other = others.begin(); other != others.end(); ++other)
    if (ComesFirstInSearch(other->c_str(), next->c_str())) next = other;
  spellings.first = *next;
  others.erase(next);
  return true;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

const struct timespec& ChangeTime(const struct stat& info) {
#ifdef __APPLE__
  return info.st_mtimespec;
#else
  return info.st_mtim;
#endif
}

const struct timespec& StatusTime(const struct stat& info) {
#ifdef __APPLE__
  return info.st_ctimespec;
#else
  return info.st_ctim;
#endif
}

// What tells a listing's folder changed since.
void TakeStamps(FolderListing* listing, const struct stat& info) {
  listing->changed = ChangeTime(info);
  listing->statusChanged = StatusTime(info);
  listing->links = info.st_nlink;
}

// The listing of directory (a prefix ending in '/', or ""), current; null
// when it cannot be read.
FolderListing* CurrentListing(const std::string& directory) {
  const char* path = directory.empty() ? "." : directory.c_str();
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  FolderKey key(info.st_dev, info.st_ino);
  auto found = folderListings.find(key);
  if (found != folderListings.end() &&
      SameTime(found->second.changed, ChangeTime(info)) &&
      SameTime(found->second.statusChanged, StatusTime(info)) &&
      found->second.links == info.st_nlink)
    return &found->second;
  if (folderListings.size() >= kMostFolderListings) folderListings.clear();
  FolderListing& listing = folderListings[key];
  listing.byUpper.clear();
  // The time is taken before the names: a change while they are read shows.
  TakeStamps(&listing, info);
  DIR* dir = opendir(path);
  if (!dir) {
    folderListings.erase(key);
    return nullptr;
  }
  while (dirent* entry = readdir(dir)) AddToListing(&listing, entry->d_name);
  closedir(dir);
  return &listing;
}

// The entry of directory (a prefix ending in '/', or "" for the working
// directory) that matches name without regard to case. When several do, the
// first in search order wins, so the choice never depends on the host.
bool FindCaseVariant(const std::string& directory, const std::string& name,
                     std::string* match) {
  std::lock_guard<std::mutex> hold(listingsLock);
  FolderListing* listing = CurrentListing(directory);
  if (!listing) return false;
  auto found = listing->byUpper.find(UpperName(name));
  if (found == listing->byUpper.end()) return false;
  *match = found->second.first;
  return true;
}

// The folder that holds path (with its trailing '/'), and the last name.
void SplitFolder(const std::string& path, std::string* folder,
                 std::string* name) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.rfind('/');
  *folder = slash == std::string::npos ? "" : trimmed.substr(0, slash + 1);
  *name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

}  // namespace

std::string WithSlashes(const char* path) {
  std::string text(path ? path : "");
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

std::string Resolve(const char* path, PathState* state) {
  std::string given = WithSlashes(path);
  struct stat& info = state->info;
  state->known = state->exists = false;
  if (given.empty()) return given;
  if (lstat(given.c_str(), &info) == 0) {
    state->known = state->exists = true;
    return given;
  }
  size_t exact = 0;  // given[0, exact) exists as given
  for (size_t end = given.size(); end > 0;) {
    size_t slash = given.rfind('/', end - 1);
    if (slash == std::string::npos) break;
    end = slash;
    if (end == 0 || given[end - 1] == '/') continue;
    if (lstat(given.substr(0, end).c_str(), &info) == 0) {
      exact = end;
      break;
    }
  }
  std::string spelled = given.substr(0, exact);
  bool resolving = true;
  // The first name after that part was just found missing as given.
  bool first = true;
  size_t i = exact;
  while (i < given.size()) {
    if (given[i] == '/') {
      spelled += '/';
      ++i;
      continue;
    }
    size_t end = given.find('/', i);
    if (end == std::string::npos) end = given.size();
    std::string name = given.substr(i, end - i);
    if (resolving && name != "." && name != "..") {
      if (first || lstat((spelled + name).c_str(), &info) != 0) {
        std::string match;
        if (FindCaseVariant(spelled, name, &match)) {
          name = match;
        } else {
          resolving = false;
        }
      }
    }
    spelled += name;
    first = false;
    i = end;
  }
  state->known = !resolving;
  return spelled;
}

std::string Resolve(const char* path) {
  PathState ignored;
  return Resolve(path, &ignored);
}

bool Exists(const std::string& spelled, PathState* state) {
  if (!state->known) {
    state->exists = lstat(spelled.c_str(), &state->info) == 0;
    state->known = true;
  }
  return state->exists;
}

void SplitLast(const std::string& path, std::string* directory,
               std::string* last) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    directory->clear();
    *last = path;
  } else {
    *directory = path.substr(0, slash + 1);
    *last = path.substr(slash + 1);
  }
}

int CopyOut(const std::string& text, char* buffer, uint32_t room) {
  if (!buffer || text.size() + 1 > room) return 0;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 1;
}

namespace {

// This layer's own change of the name at path, made to its folder's listing
// if one is kept, which then takes the folder's stamps as they are now. A
// listing that turns out not to hold a name removed is out of date: it goes.
void NoteNameChange(const std::string& path, bool added) {
  std::string folder, name;
  SplitFolder(path, &folder, &name);
  struct stat info;
  if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return;
  std::lock_guard<std::mutex> hold(listingsLock);
  auto found = folderListings.find(FolderKey(info.st_dev, info.st_ino));
  if (found == folderListings.end()) return;
  if (added) {
    AddToListing(&found->second, name);
  } else if (!RemoveFromListing(&found->second, name)) {
    folderListings.erase(found);
    return;
  }
  TakeStamps(&found->second, info);
}

}  // namespace

void NoteNameAdded(const std::string& path) { NoteNameChange(path, true); }

void NoteNameRemoved(const std::string& path) { NoteNameChange(path, false); }

void ForgetFolderOf(const std::string& path) {
  std::string folder, name;
  SplitFolder(path, &folder, &name);
  struct stat info;
  if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return;
  std::lock_guard<std::mutex> hold(listingsLock);
  folderListings.erase(FolderKey(info.st_dev, info.st_ino));
}

void ForgetFolder(const struct stat& info) {
  std::lock_guard<std::mutex> hold(listingsLock);
  folderListings.erase(FolderKey(info.st_dev, info.st_ino));
}

int ResolvePath(const char* path, char* buffer, uint32_t room) {
  return CopyOut(Resolve(path), buffer, room);
}
