/*
 * Exercises the block and heap allocation functions, both in ordinary use and with simulated
 * failures. Contents are reached by locking a handle, and each lock is paired with an unlock
 * before the block is resized or freed. SetMemoryFault arms a countdown kept outside the fixture,
 * so the fixture clears it for the three sources after each test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/memory_blocks.h"

namespace {

// Every test leaves the memory without faults, whatever it asserted.
class MemoryTest : public ::testing::Test {
 protected:
  // A failed ASSERT leaves the test body at once, but the framework still runs this, so an armed
  // fault can't reach the next test.
  void TearDown() override {
    SetMemoryFault(MemorySource::kHeap, -1);
    SetMemoryFault(MemorySource::kMovableBlock, -1);
    SetMemoryFault(MemorySource::kFixedBlock, -1);
  }
};

TEST_F(MemoryTest, MovableBlockKeepsItsContentsAcrossResizes) {
  BlockHandle block = AllocateMovableBlock(16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BlockSize(block), 16u);
  std::memcpy(LockBlock(block), "0123456789abcdef", 16);
  UnlockBlock(block);

  // The block is unlocked before resizing, and the handle is replaced by the returned one. Only
  // the first 16 bytes have known contents after growing.
  block = ResizeMovableBlock(block, 100000);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BlockSize(block), 100000u);
  EXPECT_EQ(std::memcmp(LockBlock(block), "0123456789abcdef", 16), 0);
  UnlockBlock(block);

  block = ResizeMovableBlock(block, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BlockSize(block), 8u);
  EXPECT_EQ(std::memcmp(LockBlock(block), "01234567", 8), 0);
  UnlockBlock(block);
  FreeBlock(block);
}

TEST_F(MemoryTest, FixedBlockStaysAtOneAddress) {
  BlockHandle block = AllocateFixedBlock(64000);
  ASSERT_NE(block, nullptr);
  void* address = LockBlock(block);
  ASSERT_NE(address, nullptr);
  std::memset(address, 0x5A, 64000);
  // A second lock while the first is still held must give the same address; the two unlocks below
  // balance the two locks.
  EXPECT_EQ(LockBlock(block), address);
  UnlockBlock(block);
  UnlockBlock(block);
  FreeBlock(block);
}

// After SetMemoryFault(source, 1) one request succeeds and the next fails;
// -1 ends the fault. The other sources are not affected.
TEST_F(MemoryTest, FaultsFailRequestsOfTheirSourceOnly) {
  for (MemorySource source : {MemorySource::kHeap, MemorySource::kMovableBlock,
                              MemorySource::kFixedBlock}) {
    SCOPED_TRACE(static_cast<int>(source));
    auto request = [source]() -> void* {
      switch (source) {
        case MemorySource::kHeap:
          return HeapAllocate(32);
        case MemorySource::kMovableBlock:
          return AllocateMovableBlock(32);
        default:
          return AllocateFixedBlock(32);
      }
    };
    auto release = [source](void* memory) {
      if (source == MemorySource::kHeap) {
        HeapRelease(memory);
      } else {
        FreeBlock(memory);
      }
    };
    SetMemoryFault(source, 1);
    void* first = request();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(request(), nullptr);
    // A spent countdown keeps failing: with 1, the first request succeeds and both later ones
    // return null.
    EXPECT_EQ(request(), nullptr);
    void* heap = HeapAllocate(8);
    BlockHandle movable = AllocateMovableBlock(8);
    BlockHandle fixed = AllocateFixedBlock(8);
    EXPECT_EQ(heap != nullptr, source != MemorySource::kHeap);
    EXPECT_EQ(movable != nullptr, source != MemorySource::kMovableBlock);
    EXPECT_EQ(fixed != nullptr, source != MemorySource::kFixedBlock);
    // The faulted source gave null here, so in each round one of these three releases receives a
    // null pointer.
    HeapRelease(heap);
    FreeBlock(movable);
    FreeBlock(fixed);
    SetMemoryFault(source, -1);
    void* after = request();
    EXPECT_NE(after, nullptr);
    release(first);
    release(after);
  }
}

TEST_F(MemoryTest, FailedResizeLeavesTheOldBlockValidAndUnchanged) {
  BlockHandle block = AllocateMovableBlock(4);
  ASSERT_NE(block, nullptr);
  std::memcpy(LockBlock(block), "abcd", 4);
  UnlockBlock(block);
  // A count of 0 lets no request through, so the very next one fails.
  SetMemoryFault(MemorySource::kMovableBlock, 0);
  // The result is not stored in block: the failed resize returns null, and the old handle is still
  // needed for the checks and the free.
  EXPECT_EQ(ResizeMovableBlock(block, 4096), nullptr);
  EXPECT_EQ(BlockSize(block), 4u);
  EXPECT_EQ(std::memcmp(LockBlock(block), "abcd", 4), 0);
  UnlockBlock(block);
  FreeBlock(block);
}

}  // namespace
