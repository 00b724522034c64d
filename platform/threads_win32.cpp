/*
 * Wraps Win32 threads, critical sections and semaphores in small heap records whose pointers the
 * caller holds. StartThread fills a record that the new thread reads through RunThread, and
 * JoinThread deletes it once that thread has ended. A creation that fails gives null and frees its
 * record; the other calls use their pointer unchecked.
 */
#include <windows.h>

#include <climits>
#include <new>

#include "platform/threads.h"

struct PlatformThread {
  HANDLE handle;
  void (*run)(void*);
  void* context;
};

struct ThreadLock {
  CRITICAL_SECTION section;
};

struct ThreadSemaphore {
  HANDLE handle;
};

namespace {

DWORD WINAPI RunThread(LPVOID argument) {
  PlatformThread* thread = static_cast<PlatformThread*>(argument);
  thread->run(thread->context);
  return 0;
}

}  // namespace

PlatformThread* StartThread(void (*run)(void* context), void* context) {
  PlatformThread* thread = new (std::nothrow) PlatformThread;
  if (thread == nullptr) return nullptr;
  // Both fields are set before CreateThread, because the new thread may run before that call
  // returns. Only handle is written later, and RunThread does not read it.
  thread->run = run;
  thread->context = context;
  DWORD id = 0;
  thread->handle = CreateThread(nullptr, 0, RunThread, thread, 0, &id);
  if (thread->handle == nullptr) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void JoinThread(PlatformThread* thread) {
  // The wait comes first: RunThread reads run and context from the record, so it must outlive the
  // thread.
  WaitForSingleObject(thread->handle, INFINITE);
  CloseHandle(thread->handle);
  delete thread;
}

ThreadLock* CreateThreadLock() {
  ThreadLock* lock = new (std::nothrow) ThreadLock;
  if (lock == nullptr) return nullptr;
  InitializeCriticalSection(&lock->section);
  return lock;
}

void EnterThreadLock(ThreadLock* lock) { EnterCriticalSection(&lock->section); }

void LeaveThreadLock(ThreadLock* lock) { LeaveCriticalSection(&lock->section); }

void DestroyThreadLock(ThreadLock* lock) {
  DeleteCriticalSection(&lock->section);
  delete lock;
}

ThreadSemaphore* CreateThreadSemaphore() {
  ThreadSemaphore* semaphore = new (std::nothrow) ThreadSemaphore;
  if (semaphore == nullptr) return nullptr;
  // The count starts at 0, so a wait blocks until the first post.
  semaphore->handle = CreateSemaphoreA(nullptr, 0, LONG_MAX, nullptr);
  if (semaphore->handle == nullptr) {
    delete semaphore;
    return nullptr;
  }
  return semaphore;
}

void PostThreadSemaphore(ThreadSemaphore* semaphore) {
  ReleaseSemaphore(semaphore->handle, 1, nullptr);
}

void WaitThreadSemaphore(ThreadSemaphore* semaphore) {
  WaitForSingleObject(semaphore->handle, INFINITE);
}

void DestroyThreadSemaphore(ThreadSemaphore* semaphore) {
  CloseHandle(semaphore->handle);
  delete semaphore;
}

unsigned CountProcessors() {
  // The processors the process may use; the machine's count when the mask
  // cannot be read.
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) &&
      process != 0) {
    unsigned count = 0;
    // Each turn clears the lowest set bit, so the turns count the processors: binary 1011 becomes
    // 1010, 1000, then 0, which gives 3.
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}
