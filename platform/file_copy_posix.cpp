// The one-file copy on POSIX hosts, with the paths resolved as every other
// platform call resolves them (backslashes, names without regard to case),
// and the copy into a directory, which cp makes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_copy.h"
#include "platform/file_io.h"
#include "platform/name_lookup.h"
#include "platform/name_lookup_posix.h"
#include "platform/path_room.h"
#include "platform/programs.h"

const char kCopyCommandWord[] = "cp";

namespace {

bool Resolved(const char* path, char* buffer) {
  return path && ResolvePath(path, buffer, kPathRoom);
}

struct Descriptor {
  int fd;
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

bool WriteAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, static_cast<size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool CopyContents(int from, int to) {
  static char chunk[65536];
  for (;;) {
    ssize_t got = read(from, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, chunk, got)) return false;
  }
}

}  // namespace

int CopyOneFile(const char* source, const char* target) {
  char from[kPathRoom], to[kPathRoom];
  if (!Resolved(source, from) || !Resolved(target, to)) return 0;
  struct stat info;
  // A read-only target (owner-write off) is refused, also when run as root.
  if (stat(to, &info) == 0 &&
      (S_ISDIR(info.st_mode) || !(info.st_mode & S_IWUSR))) {
    return 0;
  }
  if (IsSameFile(from, to)) return 0;
  Descriptor in(open(from, O_RDONLY | O_CLOEXEC));
  if (in.fd < 0 || fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return 0;
  }
  Descriptor out(open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (out.fd < 0) return 0;
  if (!CopyContents(in.fd, out.fd)) {
    close(out.fd);
    out.fd = -1;
    unlink(to);  // no half-copied file is left behind
    return 0;
  }
  int closed = close(out.fd);
  out.fd = -1;
  if (closed != 0) {
    unlink(to);
    return 0;
  }
  return 1;
}

int CopyFileToDirectory(const char* source, const char* directory) {
  char copier[kPathRoom];
  if (!FindProgramOnSearchPath("cp", copier, sizeof copier)) return 0;
  std::string from = Resolve(source);
  std::string into = Resolve(directory);
  struct stat info;
  if (stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  if (stat(into.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
  std::string sourceDirectory, name;
  SplitLast(from, &sourceDirectory, &name);
  if (!into.empty() && into.back() != '/') into += '/';
  // The target spelled as the directory spells it, so that the copy replaces
  // a file whose name differs only in case, as copy does on Windows.
  std::string target = Resolve((into + name).c_str());
  // A directory of that name, or a read-only file, is not replaced: copy
  // refuses both on Windows, and cp run as root would not.
  if (stat(target.c_str(), &info) == 0 &&
      (S_ISDIR(info.st_mode) || !(info.st_mode & S_IWUSR))) {
    return 0;
  }
  // "--" keeps a name that begins with '-' from reading as an option.
  const char* argv[] = {copier, "--", from.c_str(), target.c_str(), nullptr};
  uint32_t status = 0;
  return RunProgram(argv, nullptr, nullptr, nullptr, &status) && status == 0
             ? 1
             : 0;
}
