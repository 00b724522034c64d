// What both hosts share of memory: the faults that tests inject, and the heap,
// which has no part of its own on either.
// Linked into the target-machine programs too, so it calls nothing of the C
// runtime.
#include "platform/memory_faults.h"

#include <new>

#include "platform/memory_blocks.h"

namespace {

// Successes left per source; -1 means no fault is set.
int32_t successesLeft[3] = {-1, -1, -1};

}  // namespace

void SetMemoryFault(MemorySource source, int32_t successes) {
  successesLeft[static_cast<int>(source)] = successes < 0 ? -1 : successes;
}

int GrantMemoryRequest(MemorySource source) {
  int32_t& left = successesLeft[static_cast<int>(source)];
  if (left < 0) return 1;
  if (left == 0) return 0;
  --left;
  return 1;
}

void* HeapAllocate(uint32_t size) {
  if (!GrantMemoryRequest(MemorySource::kHeap)) return nullptr;
  // nothrow: a lack of memory must reach the caller's fallback, not abort.
  return new (std::nothrow) unsigned char[size == 0 ? 1 : size];
}

void HeapRelease(void* memory) { delete[] static_cast<unsigned char*>(memory); }
