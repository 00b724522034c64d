#include "support/scratch_buffer.h"

#include "platform/console.h"

ScratchBuffer::ScratchBuffer(uint32_t size) : ScratchBuffer(size, true) {}

ScratchBuffer::ScratchBuffer(uint32_t size, bool heapAllowed)
    : fromFixedBlock(0), block(nullptr), data(nullptr) {
  if (heapAllowed) {
    data = HeapAllocate(size);
    if (data) return;
  }
  fromFixedBlock = 1;
  block = AllocateFixedBlock(size);
  if (!block) {
    AlertBeep();  // no memory at all; the caller sees the null data
    return;
  }
  data = LockBlock(block);
}

ScratchBuffer::~ScratchBuffer() {
  if (fromFixedBlock) {
    if (block) {
      UnlockBlock(block);
      FreeBlock(block);
    }
  } else if (data) {
    HeapRelease(data);
  }
}

// Requests above 64000 bytes stay off the heap.
LimitedScratchBuffer::LimitedScratchBuffer(uint32_t size)
    : ScratchBuffer(size, size <= 64000) {}
