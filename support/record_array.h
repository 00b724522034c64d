// A growable, ordered array of fixed-size records in one movable memory block.
// The block always holds exactly count x stride bytes, and it is locked only
// for the span of one operation: callers copy records in and out.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The smallest power of two not below size (0 and 1 give 1). Sizes above
// 32768 have no such stride in 16 bits; they get a stride equal to the size,
// so that slots never overlap.
uint16_t SlotStride(uint16_t size);

class RecordArray {
 public:
  explicit RecordArray(uint16_t recordSize);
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
};

// Replaces the records of destination with copies of those of source; both
// arrays must have the same record size.
void CopyRecords(RecordArray& destination, const RecordArray& source);
