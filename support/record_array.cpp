#include "support/record_array.h"

#include <cstring>

#include "support/scratch_buffer.h"

uint16_t SlotStride(uint16_t size) {
  for (uint32_t candidate = 1; candidate <= 32768; candidate <<= 1) {
    if (candidate >= size) return static_cast<uint16_t>(candidate);
  }
  return size;  // above 32768: slots as long as the records, never overlapping
}

RecordArray::RecordArray(uint16_t recordSize, RecordGrowth growth)
    : block_(nullptr),
      recordSize_(recordSize),
      slotStride_(SlotStride(recordSize)),
      count_(0),
      growth_(growth),
      room_(0) {}

RecordArray::~RecordArray() { Clear(); }

void RecordArray::Clear() {
  if (block_) FreeBlock(block_);
  block_ = nullptr;
  count_ = 0;
  room_ = 0;
}

uint32_t RecordArray::BlockBytes() const {
  return block_ ? BlockSize(block_) : 0;
}

int RecordArray::GetRecord(void* destination, uint32_t index) const {
  if (index >= count_ || !block_) return 0;
  unsigned char* records = static_cast<unsigned char*>(LockBlock(block_));
  std::memcpy(destination, records + index * slotStride_, recordSize_);
  UnlockBlock(block_);
  return 1;
}

void RecordArray::SetRecord(const void* source, uint32_t index) {
  if (index >= count_ || !block_) return;
  unsigned char* records = static_cast<unsigned char*>(LockBlock(block_));
  std::memcpy(records + index * slotStride_, source, recordSize_);
  UnlockBlock(block_);
}

int RecordArray::InsertRecord(const void* source, uint32_t index) {
  // The first record of an empty array lands at index 0 whatever index is
  // asked for; otherwise an index above the count would leave a gap of
  // unwritten slots.
  if (count_ == 0) index = 0;
  if (count_ >= 0xFFFFFFF0u || index > count_) return 0;
  BlockHandle grown = block_;
  if (count_ == room_) {
    uint64_t slots = count_ + 1;
    if (growth_ == RecordGrowth::kDoubling) slots = count_ < 8 ? 8 : 2 * slots;
    uint64_t bytes = static_cast<uint64_t>(slotStride_) * slots;
    // Doubling stops short of the address space; then one slot at a time.
    if (bytes > 0xFFFFFFFFu) {
      slots = count_ + 1;
      bytes = static_cast<uint64_t>(slotStride_) * slots;
    }
    if (bytes > 0xFFFFFFFFu) return 0;
    grown = count_ == 0
                ? AllocateMovableBlock(static_cast<uint32_t>(bytes))
                : ResizeMovableBlock(block_, static_cast<uint32_t>(bytes));
    if (!grown) return 0;
    room_ = static_cast<uint32_t>(slots);
  }
  unsigned char* records = static_cast<unsigned char*>(LockBlock(grown));
  for (uint32_t n = count_; n > index; --n) {
    std::memcpy(records + n * slotStride_, records + (n - 1) * slotStride_,
                recordSize_);
  }
  std::memcpy(records + index * slotStride_, source, recordSize_);
  UnlockBlock(grown);
  block_ = grown;
  ++count_;
  return 1;
}

int RecordArray::AppendRecord(const void* source) {
  return InsertRecord(source, count_);
}

namespace {

// Turns the records of slots first..last around by one place, a piece of
// each record at a time, so that no memory beyond a small piece is needed:
// downward, record first ends up in slot last; upward, the reverse.
void RotateRecords(unsigned char* records, uint32_t first, uint32_t last,
                   uint16_t stride, uint16_t size, bool downward) {
  unsigned char piece[256];
  for (uint32_t offset = 0; offset < size; offset += sizeof piece) {
    uint32_t length =
        size - offset < sizeof piece ? size - offset : sizeof piece;
    unsigned char* base = records + offset;
    if (downward) {
      std::memcpy(piece, base + first * stride, length);
      for (uint32_t i = first + 1; i <= last; ++i) {
        std::memcpy(base + (i - 1) * stride, base + i * stride, length);
      }
      std::memcpy(base + last * stride, piece, length);
    } else {
      std::memcpy(piece, base + last * stride, length);
      for (uint32_t i = last; i > first; --i) {
        std::memcpy(base + i * stride, base + (i - 1) * stride, length);
      }
      std::memcpy(base + first * stride, piece, length);
    }
  }
}

}  // namespace

int RecordArray::RemoveRecord(uint32_t index) {
  if (count_ == 0 || index >= count_) return 0;
  if (count_ == 1) {
    Clear();
    return 1;
  }
  // The removed record is moved to the last slot rather than overwritten, so
  // that a failed shrink can put everything back as it was.
  unsigned char* records = static_cast<unsigned char*>(LockBlock(block_));
  RotateRecords(records, index, count_ - 1, slotStride_, recordSize_, true);
  UnlockBlock(block_);
  if (growth_ == RecordGrowth::kDoubling) {
    --count_;  // the slot stays as room for the next insertion
    return 1;
  }
  BlockHandle shrunk = ResizeMovableBlock(
      block_, static_cast<uint32_t>(slotStride_) * (count_ - 1));
  if (!shrunk) {
    records = static_cast<unsigned char*>(LockBlock(block_));
    RotateRecords(records, index, count_ - 1, slotStride_, recordSize_, false);
    UnlockBlock(block_);
    return 0;
  }
  block_ = shrunk;
  --count_;
  room_ = count_;
  return 1;
}

void RecordArray::SwapRecords(uint32_t first, uint32_t second) {
  if (first >= count_ || second >= count_ || first == second) return;
  LimitedScratchBuffer firstRecord(recordSize_);
  LimitedScratchBuffer secondRecord(recordSize_);
  if (!firstRecord.data || !secondRecord.data) return;
  GetRecord(firstRecord.data, first);
  GetRecord(secondRecord.data, second);
  SetRecord(firstRecord.data, second);
  SetRecord(secondRecord.data, first);
}

void CopyRecords(RecordArray& destination, const RecordArray& source) {
  // Copying an array onto itself would clear it; arrays of another record
  // size would read or write past the buffer.
  if (&destination == &source ||
      destination.RecordSize() != source.RecordSize()) {
    return;
  }
  // The buffer first: without memory, the destination stays as it was.
  LimitedScratchBuffer record(source.RecordSize());
  if (!record.data) return;
  destination.Clear();
  for (uint32_t i = 0; i < source.Count(); ++i) {
    if (source.GetRecord(record.data, i)) destination.AppendRecord(record.data);
  }
}
