/*
 * Opens both kinds of file under the spelling Spelled gives, taking no lock.
 */
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/exclusive_file.h"
#include "platform/name_lookup_posix.h"
#include "platform/spelled_path_posix.h"

FileHandle CreateExclusiveFile(const char* path) {
  std::string spelled = Spelled(path);
  int fd =
      open(spelled.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return kNoFile;
  // O_CREAT may have made a new name, so the name lookup is told of it.
  NoteNameAdded(spelled);
  return fd;
}

ExclusiveOpen OpenExclusiveFile(const char* path, FileHandle* file) {
  int fd = open(Spelled(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means a plain file stands where the path needs a directory, so nothing can exist
    // below it.
    return errno == ENOENT || errno == ENOTDIR ? ExclusiveOpen::kMissing
                                               : ExclusiveOpen::kFailed;
  }
  *file = fd;
  return ExclusiveOpen::kOpened;
}
