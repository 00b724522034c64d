/*
 * Opens the directory under its resolved spelling and returns the descriptor as the lock handle,
 * because the flock lasts only while that descriptor stays open.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/instance_lock.h"
#include "platform/name_lookup.h"

LockResult LockDirectory(const char* directory, LockHandle* lock) {
  *lock = kNoLock;
  char spelled[4096];
  if (!ResolvePath(directory, spelled, sizeof spelled))
    return LockResult::kUnsupported;
  int file = open(spelled, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file < 0) return LockResult::kUnsupported;
  if (flock(file, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close, which may overwrite errno and blur a held lock with an unsupported one.
    int cause = errno;
    close(file);
    return cause == EWOULDBLOCK ? LockResult::kHeldElsewhere
                                : LockResult::kUnsupported;
  }
  *lock = file;
  return LockResult::kTaken;
}

void UnlockDirectory(LockHandle lock) {
  if (lock != kNoLock) close(static_cast<int>(lock));
}
