// One build at a time per directory: a lock that the system itself lets go
// of when the process ends, however it ends, so that a killed run never
// blocks the next one.
#pragma once

#include <cstdint>

typedef intptr_t LockHandle;
constexpr LockHandle kNoLock = -1;

enum class LockResult {
  kTaken,          // this process holds the lock now
  kHeldElsewhere,  // another process holds it
  kUnsupported,    // the file system offers no lock there; nothing is held
};

// Takes the lock of a directory without waiting. On POSIX it is an flock on
// the directory itself, so nothing is made there; on Windows the file
// "diskloom.lock" in it, opened exclusively and deleted when it closes.
// Neither is handed to programs this one starts.
LockResult LockDirectory(const char* directory, LockHandle* lock);
void UnlockDirectory(LockHandle lock);
