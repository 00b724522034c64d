#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <new>

#include "platform/threads.h"

struct PlatformThread {
  pthread_t handle;
  void (*run)(void*);
  void* context;
};

struct ThreadLock {
  pthread_mutex_t mutex;
};

// Counting semaphore on a mutex and a condition: unnamed POSIX semaphores are
// not on every POSIX host.
struct ThreadSemaphore {
  pthread_mutex_t mutex;
  pthread_cond_t posted;
  unsigned count;
};

namespace {

constexpr size_t kThreadStackBytes = 512 * 1024;

void* RunThread(void* argument) {
  PlatformThread* thread = static_cast<PlatformThread*>(argument);
  thread->run(thread->context);
  return nullptr;
}

}  // namespace

PlatformThread* StartThread(void (*run)(void* context), void* context) {
  PlatformThread* thread = new (std::nothrow) PlatformThread;
  if (thread == nullptr) return nullptr;
  thread->run = run;
  thread->context = context;
  // The work handed to threads keeps its data on the heap: a stack far
  // smaller than the default makes starting and ending one about half as
  // dear, which counts when a program of a few milliseconds starts many.
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    delete thread;
    return nullptr;
  }
  pthread_attr_setstacksize(&attributes, kThreadStackBytes);
  int failed = pthread_create(&thread->handle, &attributes, RunThread, thread);
  pthread_attr_destroy(&attributes);
  if (failed != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void JoinThread(PlatformThread* thread) {
  pthread_join(thread->handle, nullptr);
  delete thread;
}

ThreadLock* CreateThreadLock() {
  ThreadLock* lock = new (std::nothrow) ThreadLock;
  if (lock == nullptr) return nullptr;
  if (pthread_mutex_init(&lock->mutex, nullptr) != 0) {
    delete lock;
    return nullptr;
  }
  return lock;
}

void EnterThreadLock(ThreadLock* lock) { pthread_mutex_lock(&lock->mutex); }

void LeaveThreadLock(ThreadLock* lock) { pthread_mutex_unlock(&lock->mutex); }

void DestroyThreadLock(ThreadLock* lock) {
  pthread_mutex_destroy(&lock->mutex);
  delete lock;
}

ThreadSemaphore* CreateThreadSemaphore() {
  ThreadSemaphore* semaphore = new (std::nothrow) ThreadSemaphore;
  if (semaphore == nullptr) return nullptr;
  semaphore->count = 0;
  if (pthread_mutex_init(&semaphore->mutex, nullptr) != 0) {
    delete semaphore;
    return nullptr;
  }
  if (pthread_cond_init(&semaphore->posted, nullptr) != 0) {
    pthread_mutex_destroy(&semaphore->mutex);
    delete semaphore;
    return nullptr;
  }
  return semaphore;
}

void PostThreadSemaphore(ThreadSemaphore* semaphore) {
  pthread_mutex_lock(&semaphore->mutex);
  ++semaphore->count;
  pthread_cond_signal(&semaphore->posted);
  pthread_mutex_unlock(&semaphore->mutex);
}

void WaitThreadSemaphore(ThreadSemaphore* semaphore) {
  pthread_mutex_lock(&semaphore->mutex);
  while (semaphore->count == 0)
    pthread_cond_wait(&semaphore->posted, &semaphore->mutex);
  --semaphore->count;
  pthread_mutex_unlock(&semaphore->mutex);
}

void DestroyThreadSemaphore(ThreadSemaphore* semaphore) {
  pthread_cond_destroy(&semaphore->posted);
  pthread_mutex_destroy(&semaphore->mutex);
  delete semaphore;
}

unsigned CountProcessors() {
#ifdef CPU_COUNT
  // The processors the process may use (taskset, container limits), not all
  // that the machine has.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}
