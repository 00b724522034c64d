// The directory search on POSIX hosts. The names are read and sorted when
// the search opens; each entry's details are read when it is reported, and
// an entry that has gone by then is passed over.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/ascii_case.h"
#include "platform/directory_search.h"
#include "platform/name_lookup_posix.h"
#include "platform/search_core.h"

namespace {

// '*' and '?' without regard to case, backtracking to the last '*'.
bool MatchWildcards(const char* pattern, const char* name) {
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' ||
               (*pattern && UpperAscii(*pattern) == UpperAscii(*name))) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// As on Windows, a trailing ".*" also matches a name without that extension,
// so "*.*" matches every name, also one without a dot.
bool MatchesPattern(const std::string& pattern, const char* name) {
  if (MatchWildcards(pattern.c_str(), name)) return true;
  size_t n = pattern.size();
  if (n >= 2 && pattern[n - 2] == '.' && pattern[n - 1] == '*') {
    return MatchWildcards(pattern.substr(0, n - 2).c_str(), name);
  }
  return false;
}

bool HasWildcards(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

bool DescribeEntry(const std::string& directory, const std::string& name,
                   FoundEntry* found) {
  if (name.size() + 1 > kPathRoom) return false;
  std::string path = directory + name;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  uint32_t attributes = 0;
  if (S_ISLNK(info.st_mode)) {
    attributes |= kFoundLink;
    struct stat target;
    if (stat(path.c_str(), &target) == 0) info = target;
  }
  bool isDirectory = S_ISDIR(info.st_mode);
  if (isDirectory) attributes |= kFoundDirectory;
  if (!(info.st_mode & S_IWUSR)) attributes |= kFoundReadOnly;
  found->attributes = attributes;
  found->writeTime = static_cast<int64_t>(info.st_mtime);
  // Like _findfirst: 0 for a directory, the low 32 bits of a larger file.
  found->size = isDirectory ? 0 : static_cast<uint32_t>(info.st_size);
  std::memcpy(found->name, name.c_str(), name.size() + 1);
  return true;
}

// Collected by name alone: the details are read when the entry is reported.
int AddName(SearchCore* search, const std::string& name) {
  if (name.size() + 1 > kPathRoom) return 1;  // no Windows name is so long
  FoundEntry entry = {};
  std::memcpy(entry.name, name.c_str(), name.size() + 1);
  return AddSearchEntry(search, entry);
}

}  // namespace

bool RefreshFoundEntry(const char* directory, FoundEntry* entry) {
  std::string name(entry->name);
  return DescribeEntry(directory, name, entry);
}

SearchHandle FindFirstEntry(const char* pattern, FoundEntry* found) {
  if (!pattern || !found) return kNoSearch;
  std::string givenDirectory, last;
  SplitLast(WithSlashes(pattern), &givenDirectory, &last);
  if (last.empty()) return kNoSearch;
  SearchCore* search;
  int collected = 1;
  if (HasWildcards(last)) {
    std::string directory = Resolve(givenDirectory.c_str());
    search = OpenSearchCore(directory.c_str());
    if (!search) return kNoSearch;
    if (DIR* dir = opendir(directory.empty() ? "." : directory.c_str())) {
      while (dirent* entry = readdir(dir)) {
        if (MatchesPattern(last, entry->d_name) &&
            !AddName(search, entry->d_name)) {
          collected = 0;
          break;
        }
      }
      closedir(dir);
    }
  } else {
    // One name: the entry that every other call would take for it.
    std::string spelled = Resolve((givenDirectory + last).c_str());
    std::string directory, name;
    SplitLast(spelled, &directory, &name);
    search = OpenSearchCore(directory.c_str());
    if (!search) return kNoSearch;
    collected = AddName(search, name);
  }
  if (!collected) {
    EndSearchCore(search);
    return kNoSearch;
  }
  return StartReporting(search, found);
}
