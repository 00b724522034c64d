// Temporary byte buffers for the life of one call: from the heap or, when the
// heap has no memory, from a fixed memory block. Callers test data for null.
#pragma once

#include <cstdint>

#include "platform/memory_blocks.h"

class ScratchBuffer {
 public:
  explicit ScratchBuffer(uint32_t size);
  ~ScratchBuffer();
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;

  uint8_t fromFixedBlock;  // 1 once the fixed block was tried
  BlockHandle block;       // the fixed block; null when it was not had
  void* data;              // the memory; null when none could be had

 protected:
  ScratchBuffer(uint32_t size, bool heapAllowed);
};

// Like ScratchBuffer, but keeps requests above 64000 bytes off the heap.
class LimitedScratchBuffer : public ScratchBuffer {
 public:
  explicit LimitedScratchBuffer(uint32_t size);
};
