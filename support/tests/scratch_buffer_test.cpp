/*
 * Checks where scratch memory comes from, on the heap or in a fixed block, by making either source
 * fail. One test walks a table of sizes and faults for both buffer classes, and the other proves
 * that a large limited request leaves the heap alone.
 */
#include "support/scratch_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/tests/memory_faults.h"

namespace {

class ScratchBufferTest : public MemoryFaultTest {};

TEST_F(ScratchBufferTest, TakesTheHeapFirstAndTheFixedBlockAsFallback) {
  enum Fault { kNone, kHeapFails, kBothFail, kFixedFails };
  struct {
    bool limited;
    uint32_t size;
    Fault fault;
    uint8_t fromFixedBlock;
    bool hasBlock, hasData;
  } cases[] = {
      {false, 100, kNone, 0, false, true},
      {false, 100000, kNone, 0, false, true},
      {true, 64000, kNone, 0, false, true},
      {true, 64001, kNone, 1, true, true},
      {false, 100, kHeapFails, 1, true, true},
      {true, 100, kHeapFails, 1, true, true},
      {false, 100, kBothFail, 1, false, false},
      {true, 100000, kFixedFails, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.limited << " " << c.size << " " << c.fault);
    // Faults outlast a row of the table, so each row starts by lifting those of the one before.
    ClearFaults();
    if (c.fault == kHeapFails || c.fault == kBothFail) {
      SetMemoryFault(MemorySource::kHeap, 0);
    }
    // With kFixedFails the heap still works; the limited buffer of 100000 bytes must end up
    // without data all the same.
    if (c.fault == kBothFail || c.fault == kFixedFails) {
      SetMemoryFault(MemorySource::kFixedBlock, 0);
    }
    // Takes the base class by reference, so one set of checks serves both kinds of buffer.
    auto check = [&](ScratchBuffer& buffer) {
      EXPECT_EQ(buffer.fromFixedBlock, c.fromFixedBlock);
      EXPECT_EQ(buffer.block != nullptr, c.hasBlock);
      EXPECT_EQ(buffer.data != nullptr, c.hasData);
      if (buffer.data) std::memset(buffer.data, 0x77, c.size);  // all usable
    };
    if (c.limited) {
      LimitedScratchBuffer buffer(c.size);
      check(buffer);
    } else {
      ScratchBuffer buffer(c.size);
      check(buffer);
    }
  }
}

TEST_F(ScratchBufferTest, LimitedBufferAbove64000BytesNeverAsksTheHeap) {
  SetMemoryFault(MemorySource::kHeap, 1);
  {
    LimitedScratchBuffer big(64001);
    EXPECT_EQ(big.fromFixedBlock, 1);
  }
  // The one heap request allowed is still there.
  void* memory = HeapAllocate(16);
  EXPECT_NE(memory, nullptr);
  HeapRelease(memory);
}

}  // namespace
