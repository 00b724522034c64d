// A growable, ordered array of fixed-size records in one movable memory block.
// The block always holds exactly count x stride bytes, and it is locked only
// for the span of one operation: callers copy records in and out. An array
// made with RecordGrowth::kDoubling keeps spare slots instead, doubling its
// block when full, so that n appends cost n copies in all rather than n^2/2
// (tables of many thousand lines: the engine's manifest, the checker's).
#pragma once

#include <cstdint>

#include "platform/memory_blocks.h"

// The smallest power of two not below size (0 and 1 give 1). Sizes above
// 32768 have no such stride in 16 bits; they get a stride equal to the size,
// so that slots never overlap.
uint16_t SlotStride(uint16_t size);

enum class RecordGrowth { kExact, kDoubling };

class RecordArray {
 public:
  explicit RecordArray(uint16_t recordSize,
                       RecordGrowth growth = RecordGrowth::kExact);
  ~RecordArray();
  RecordArray(const RecordArray&) = delete;
  RecordArray& operator=(const RecordArray&) = delete;

  void Clear();
  uint32_t Count() const { return count_; }
  uint16_t RecordSize() const { return recordSize_; }

  int GetRecord(void* destination, uint32_t index) const;
  void SetRecord(const void* source, uint32_t index);
  int InsertRecord(const void* source, uint32_t index);
  int AppendRecord(const void* source);
  int RemoveRecord(uint32_t index);
  void SwapRecords(uint32_t first, uint32_t second);

  // Bytes the block holds now (0 without a block).
  uint32_t BlockBytes() const;

 private:
  BlockHandle block_;
  uint16_t recordSize_;
  uint16_t slotStride_;
  uint32_t count_;
  RecordGrowth growth_;
  uint32_t room_;  // slots the block holds: count_ unless kDoubling
};

// Replaces the records of destination with copies of those of source; both
// arrays must have the same record size.
void CopyRecords(RecordArray& destination, const RecordArray& source);
