// new and delete of the target-machine programs, on the process heap. There
// are no exceptions: a plain new that finds no memory ends the program with a
// message, as an uncaught bad_alloc would; the nothrow forms give null.
#include <windows.h>

#include <cstddef>
#include <new>

// The object that new (std::nothrow) names; the C++ library would define it.
namespace std {
const nothrow_t nothrow{};
}  // namespace std

namespace {

void* Allocate(std::size_t size) {
  return HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
}

void* AllocateOrStop(std::size_t size) {
  void* memory = Allocate(size);
  if (!memory) FatalAppExitA(0, "Out of memory");
  return memory;
}

void Release(void* memory) {
  if (memory) HeapFree(GetProcessHeap(), 0, memory);
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrStop(size); }
void* operator new[](std::size_t size) { return AllocateOrStop(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* memory) noexcept { Release(memory); }
void operator delete[](void* memory) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  Release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  Release(memory);
}
