// Memory blocks (GlobalAlloc, GlobalReAlloc, GlobalLock, GlobalUnlock,
// GlobalFree, GlobalSize) and the ordinary heap.
#pragma once

#include <cstdint>

typedef void* BlockHandle;

// GlobalAlloc(GMEM_MOVEABLE): a block whose address may change whenever it is
// resized; null on failure.
BlockHandle AllocateMovableBlock(uint32_t size);
// GlobalReAlloc(GMEM_MOVEABLE): the contents are kept up to the smaller size;
// the returned handle replaces the old one. Null on failure, and then the old
// block stays valid and unchanged.
BlockHandle ResizeMovableBlock(BlockHandle block, uint32_t size);
// GlobalAlloc(GMEM_FIXED): a block whose address never changes; null on
// failure.
BlockHandle AllocateFixedBlock(uint32_t size);
void* LockBlock(BlockHandle block);
void UnlockBlock(BlockHandle block);
void FreeBlock(BlockHandle block);
// GlobalSize: the bytes the block holds.
uint32_t BlockSize(BlockHandle block);

// The heap (new and delete) as scratch memory: null when it has no memory,
// never an abort.
void* HeapAllocate(uint32_t size);
void HeapRelease(void* memory);

// Lets tests run out of memory on purpose. After SetMemoryFault(source, n) the
// next n requests from that source succeed and every later one fails, until
// the fault is cleared with n = -1 (the default: no fault).
enum class MemorySource { kHeap, kMovableBlock, kFixedBlock };
void SetMemoryFault(MemorySource source, int32_t successesLeft);
