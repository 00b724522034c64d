// Memory blocks on POSIX hosts, from the C heap. The handle stays the same
// across a resize; the address of the memory may change, as GlobalReAlloc
// allows.
#include <cstdlib>
#include <new>

#include "platform/memory_blocks.h"
#include "platform/memory_faults.h"

namespace {

// The handle points at this record, not at the bytes, so realloc can move data while the handle
// stays the same.
struct MemoryBlock {
  uint32_t size;
  unsigned char* data;
};

BlockHandle NewBlock(MemorySource source, uint32_t size) {
  if (!GrantMemoryRequest(source)) return nullptr;
  MemoryBlock* block = new (std::nothrow) MemoryBlock;
  if (!block) return nullptr;
  // malloc(0) may return null, which would pass for a failure; a request of 0 therefore gets one
  // byte, while size still records 0.
  block->data = static_cast<unsigned char*>(std::malloc(size ? size : 1));
  if (!block->data) {
    delete block;
    return nullptr;
  }
  block->size = size;
  return block;
}

}  // namespace

BlockHandle AllocateMovableBlock(uint32_t size) {
  return NewBlock(MemorySource::kMovableBlock, size);
}

BlockHandle ResizeMovableBlock(BlockHandle handle, uint32_t size) {
  MemoryBlock* block = static_cast<MemoryBlock*>(handle);
  if (!block || !GrantMemoryRequest(MemorySource::kMovableBlock)) {
    return nullptr;
  }
  // The result is held apart until checked: when realloc fails, data and size still describe the
  // old, valid memory.
  void* data = std::realloc(block->data, size ? size : 1);
  if (!data) return nullptr;
  block->data = static_cast<unsigned char*>(data);
  block->size = size;
  return block;
}

BlockHandle AllocateFixedBlock(uint32_t size) {
  return NewBlock(MemorySource::kFixedBlock, size);
}

void* LockBlock(BlockHandle handle) {
  return handle ? static_cast<MemoryBlock*>(handle)->data : nullptr;
}

// LockBlock keeps no count, so there is nothing to undo; an address it gave must not be used after
// a resize.
void UnlockBlock(BlockHandle) {}

void FreeBlock(BlockHandle handle) {
  MemoryBlock* block = static_cast<MemoryBlock*>(handle);
  if (!block) return;
  std::free(block->data);
  delete block;
}

uint32_t BlockSize(BlockHandle handle) {
  return handle ? static_cast<MemoryBlock*>(handle)->size : 0;
}
