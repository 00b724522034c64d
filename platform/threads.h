// Threads for work that splits into independent pieces: start and wait for a
// thread, a lock, and a counting semaphore to hand pieces over. Kept to what
// Windows 2000 offers (it has no condition variables), so that the packager's
// programs start there.
#pragma once

struct PlatformThread;
struct ThreadLock;
struct ThreadSemaphore;

// CreateThread / pthread_create: runs run(context) on a new thread; null when
// no thread could be started.
PlatformThread* StartThread(void (*run)(void* context), void* context);
// Waits until the thread has ended, then releases it.
void JoinThread(PlatformThread* thread);

// A critical section / mutex; null when it cannot be made.
ThreadLock* CreateThreadLock();
void EnterThreadLock(ThreadLock* lock);
void LeaveThreadLock(ThreadLock* lock);
void DestroyThreadLock(ThreadLock* lock);

// A semaphore that starts at 0; null when it cannot be made. Post raises the
// count by one, Wait blocks until the count is above 0 and lowers it.
ThreadSemaphore* CreateThreadSemaphore();
void PostThreadSemaphore(ThreadSemaphore* semaphore);
void WaitThreadSemaphore(ThreadSemaphore* semaphore);
void DestroyThreadSemaphore(ThreadSemaphore* semaphore);

// The processors this process may run on, at least 1.
unsigned CountProcessors();
