// Clears every injected memory fault when a test ends, whatever it asserted.
#pragma once

#include <gtest/gtest.h>

#include "platform/memory_blocks.h"

class MemoryFaultTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearFaults(); }
  static void ClearFaults() {
    SetMemoryFault(MemorySource::kHeap, -1);
    SetMemoryFault(MemorySource::kMovableBlock, -1);
    SetMemoryFault(MemorySource::kFixedBlock, -1);
  }
};
