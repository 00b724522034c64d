// File reading and writing on POSIX hosts. Every path is first spelled as the
// file system spells it (ResolvePath), so that the case rule of name_lookup.h
// holds for these calls as for the others.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_io.h"
#include "platform/name_lookup_posix.h"
#include "platform/spelled_path_posix.h"

namespace {

bool IsReadOnly(const struct stat& info) { return !(info.st_mode & S_IWUSR); }

}  // namespace

int ReadPathFacts(const char* path, PathFacts* facts) {
  if (!facts) return 0;
  facts->kind = PathKind::kMissing;
  facts->size = 0;
  struct stat info;
  if (stat(Spelled(path).c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? 1 : 0;
  }
  if (S_ISREG(info.st_mode)) {
    facts->kind = PathKind::kFile;
    facts->size = static_cast<uint64_t>(info.st_size);
  } else if (S_ISDIR(info.st_mode)) {
    facts->kind = PathKind::kDirectory;
  } else {
    facts->kind = PathKind::kOther;
  }
  return 1;
}

int IsSameFile(const char* first, const char* second) {
  struct stat a, b;
  if (stat(Spelled(first).c_str(), &a) != 0 ||
      stat(Spelled(second).c_str(), &b) != 0) {
    return 0;
  }
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

int IsLinkPath(const char* path) {
  struct stat info;
  return lstat(Spelled(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

FileHandle OpenFileForReading(const char* path) {
  int fd = open(Spelled(path).c_str(), O_RDONLY | O_CLOEXEC);
  return fd < 0 ? kNoFile : fd;
}

int ReadFromFile(FileHandle file, void* buffer, uint32_t room, uint32_t* got) {
  *got = 0;
  for (;;) {
    ssize_t n = read(static_cast<int>(file), buffer, room);
    if (n >= 0) {
      *got = static_cast<uint32_t>(n);
      return 1;
    }
    if (errno != EINTR) return 0;
  }
}

int WriteToFile(FileHandle file, const void* data, uint32_t size) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(static_cast<int>(file), next, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    next += n;
    size -= static_cast<uint32_t>(n);
  }
  return 1;
}

int CloseFile(FileHandle file) {
  if (file == kNoFile) return 0;
  return close(static_cast<int>(file)) == 0 ? 1 : 0;
}

int ReadWholeFile(const char* path, BlockHandle* block, uint32_t* size) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer; a plain file
  // reads the same either way.
  int fd = open(Spelled(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  FileHandle file = fd;
  struct stat info;
  int refused = 0;
  if (fstat(static_cast<int>(file), &info) != 0) {
    refused = errno;
  } else if (!S_ISREG(info.st_mode)) {
    refused = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else if (static_cast<uint64_t>(info.st_size) > UINT32_MAX) {
    refused = EFBIG;
  }
  if (refused) {
    CloseFile(file);
    errno = refused;
    return 0;
  }
  uint32_t length = static_cast<uint32_t>(info.st_size);
  BlockHandle whole = AllocateMovableBlock(length);
  if (!whole) {
    CloseFile(file);
    errno = ENOMEM;
    return 0;
  }
  char* data = static_cast<char*>(LockBlock(whole));
  uint32_t done = 0;
  int ok = 1;
  while (ok && done < length) {
    uint32_t got = 0;
    ok = ReadFromFile(file, data + done, length - done, &got);
    if (ok && got == 0) {
      ok = 0;  // shorter than it was a moment ago
      errno = EIO;
    }
    done += got;
  }
  UnlockBlock(whole);
  int saved = errno;
  CloseFile(file);
  if (!ok) {
    FreeBlock(whole);
    errno = saved;
    return 0;
  }
  *block = whole;
  *size = length;
  return 1;
}

FileHandle CreateFileBeside(const char* target, char* temporary,
                            uint32_t room) {
  std::string spelled = Spelled(target);
  size_t slash = spelled.rfind('/');
  std::string directory =
      slash == std::string::npos ? "" : spelled.substr(0, slash + 1);
  std::string name =
      slash == std::string::npos ? spelled : spelled.substr(slash + 1);
  static uint32_t counter = 0;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  uint32_t seed = static_cast<uint32_t>(now.tv_nsec) ^
                  static_cast<uint32_t>(now.tv_sec) * 2654435761u ^
                  static_cast<uint32_t>(getpid()) * 40503u;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A name nobody can guess ahead is not needed: O_EXCL never opens a file
    // (or a link) that someone else made in the meantime.
    uint32_t mixed = (seed + ++counter * 0x9E3779B9u) * 2246822519u;
    mixed ^= mixed >> 15;
    char suffix[16];
    snprintf(suffix, sizeof suffix, "%08x.tmp", static_cast<unsigned>(mixed));
    std::string path = directory + "." + name + "." + suffix;
    if (path.size() + 1 > room) {
      errno = ENAMETOOLONG;
      return kNoFile;
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      NoteNameAdded(path);
      std::memcpy(temporary, path.c_str(), path.size() + 1);
      return fd;
    }
    if (errno != EEXIST) return kNoFile;
  }
  return kNoFile;
}

int MoveFileIntoPlace(const char* from, const char* target) {
  std::string to = Spelled(target);
  struct stat info;
  // rename would replace a read-only file, also for root; Windows would not.
  // A device or a pipe is never replaced by a plain file.
  if (lstat(to.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) &&
      (!S_ISREG(info.st_mode) || IsReadOnly(info))) {
    errno = S_ISDIR(info.st_mode)   ? EISDIR
            : S_ISREG(info.st_mode) ? EACCES
                                    : EINVAL;
    return 0;
  }
  std::string source = Spelled(from);
  if (rename(source.c_str(), to.c_str()) != 0) return 0;
  NoteNameRemoved(source);
  NoteNameAdded(to);
  return 1;
}

int LastFileError() { return errno; }

void DescribeFileError(int code, char* buffer, uint32_t room) {
  if (room == 0) return;
  snprintf(buffer, room, "%s", strerror(code));
}
