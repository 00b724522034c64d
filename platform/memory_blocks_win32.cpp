// Memory blocks on Windows, from GlobalAlloc. GlobalAlloc of 0 bytes would
// give a discarded block, so such requests take one byte.
#include <windows.h>

#include "platform/memory_blocks.h"
#include "platform/memory_faults.h"

BlockHandle AllocateMovableBlock(uint32_t size) {
  if (!GrantMemoryRequest(MemorySource::kMovableBlock)) return nullptr;
  return GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
}

BlockHandle ResizeMovableBlock(BlockHandle block, uint32_t size) {
  // The null test comes first, so a null handle uses up none of the successes a test has set.
  if (!block || !GrantMemoryRequest(MemorySource::kMovableBlock)) {
    return nullptr;
  }
  return GlobalReAlloc(block, size ? size : 1, GMEM_MOVEABLE);
}

BlockHandle AllocateFixedBlock(uint32_t size) {
  if (!GrantMemoryRequest(MemorySource::kFixedBlock)) return nullptr;
  return GlobalAlloc(GMEM_FIXED, size ? size : 1);
}

// GlobalLock raises the lock count of a movable block, and its address holds until the matching
// UnlockBlock.
void* LockBlock(BlockHandle block) {
  return block ? GlobalLock(block) : nullptr;
}

void UnlockBlock(BlockHandle block) {
  if (block) GlobalUnlock(block);
}

void FreeBlock(BlockHandle block) {
  if (block) GlobalFree(block);
}

// GlobalSize may round up: a block asked for with 0 bytes reports at least 1.
uint32_t BlockSize(BlockHandle block) {
  return block ? static_cast<uint32_t>(GlobalSize(block)) : 0;
}
