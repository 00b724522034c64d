/*
 * Reads write times with stat and keeps shared counts in a fixed table. A slot with count zero is
 * free, whatever path it still holds: lookups skip it and a new path may overwrite it.
 */
#include <sys/stat.h>

#include <cstring>

#include "platform/system_files.h"

namespace {

// The counts of this process: POSIX keeps no register of shared files.
constexpr int kMaxCounts = 64;
constexpr int kNameRoom = 1024;
struct SharedCount {
  char path[kNameRoom];
  uint32_t count;
};
SharedCount counts[kMaxCounts];

SharedCount* Find(const char* path) {
  for (SharedCount& c : counts) {
    if (c.count != 0 && std::strcmp(c.path, path) == 0) return &c;
  }
  return nullptr;
}

}  // namespace

int ReadFileVersion(const char*, uint64_t*) { return 0; }

int ReadFileWriteSeconds(const char* path, int64_t* seconds) {
  // Paths come in either spelling: backslashes are separators here too.
  char spelled[kNameRoom];
  // The copy must hold the path and its terminator: at most 1023 characters.
  if (std::strlen(path) >= kNameRoom) return 0;
  std::strcpy(spelled, path);
  for (char* c = spelled; *c; ++c) {
    if (*c == '\\') *c = '/';
  }
  struct stat facts;
  if (stat(spelled, &facts) != 0) return 0;
  *seconds = static_cast<int64_t>(facts.st_mtime);
  return 1;
}

int ReadSharedCount(const char* path, uint32_t* count) {
  SharedCount* c = Find(path);
  *count = c ? c->count : 0;
  return 1;
}

int WriteSharedCount(const char* path, uint32_t count) {
  SharedCount* c = Find(path);
  if (!c) {
    // Removing a count that was never kept is already done, and takes no slot.
    if (count == 0) return 1;
    if (std::strlen(path) >= kNameRoom) return 0;
    for (SharedCount& free : counts) {
      if (free.count == 0) {
        c = &free;
        std::strcpy(c->path, path);
        break;
      }
    }
    if (!c) return 0;
  }
  // Storing 0 here frees the slot, since Find passes over it.
  c->count = count;
  return 1;
}

int WindowsFolder(char*, uint32_t) { return 0; }
