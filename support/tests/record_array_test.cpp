/*
 * Tests the record array through its public methods, using records filled with a single letter so
 * that the contents of an array can be read as a short word. Fill appends such records and Letters
 * reads them back, checking the bytes of each one on the way. BlockBytes shows when the block
 * grows, shrinks or goes away. The later tests inject memory faults to see what an operation
 * leaves behind when it cannot finish; the fixture's teardown clears those faults.
 */
#include "support/record_array.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/tests/memory_faults.h"

namespace {

TEST(SlotStrideTest, IsTheSmallestPowerOfTwoNotBelowTheSize) {
  // 264 lies between 256 and 512 and so takes a stride of 512. From 32769 on, the next power of
  // two would be 65536, which does not fit in 16 bits, so the size serves as its own stride.
  struct {
    uint16_t size, stride;
  } cases[] = {{0, 1},         {1, 1},         {2, 2},         {3, 4},
               {5, 8},         {257, 512},     {264, 512},     {1000, 1024},
               {16385, 32768}, {32768, 32768}, {32769, 32769}, {65535, 65535}};
  for (const auto& c : cases) {
    EXPECT_EQ(SlotStride(c.size), c.stride) << c.size;
  }
}

// Not a power of two, so record size and slot size differ: each record occupies 512 bytes of the
// block.
constexpr uint16_t kLine = 264;

// The size must be at least 1, since the last byte is overwritten with a terminator.
std::string Record(char letter, uint16_t size = kLine) {
  std::string record(size, letter);
  record[size - 1] = '\0';
  return record;
}

// The first letter of every record, in order: "ABC" for [A, B, C].
std::string Letters(const RecordArray& array) {
  std::string letters;
  std::string buffer(array.RecordSize(), '?');
  for (uint32_t i = 0; i < array.Count(); ++i) {
    EXPECT_EQ(array.GetRecord(&buffer[0], i), 1);
    // The whole record is rebuilt from its first letter and compared, so a record that was shifted
    // or partly overwritten fails even if its first byte is right.
    EXPECT_EQ(buffer, Record(buffer[0], array.RecordSize())) << i;
    letters += buffer[0];
  }
  return letters;
}

// A failed assertion here leaves only this function; the calling test goes on with the records
// appended so far.
void Fill(RecordArray& array, const char* letters) {
  for (const char* p = letters; *p; ++p) {
    ASSERT_EQ(array.AppendRecord(Record(*p, array.RecordSize()).data()), 1);
  }
}

class RecordArrayTest : public MemoryFaultTest {};

TEST_F(RecordArrayTest, GrowsByExactlyOneSlotPerRecord) {
  RecordArray array(kLine);
  EXPECT_EQ(array.Count(), 0u);
  EXPECT_EQ(array.BlockBytes(), 0u);
  // Index 0 equals the count of an empty array and is refused; the question marks prove that the
  // buffer was not written.
  std::string untouched(kLine, '?');
  EXPECT_EQ(array.GetRecord(&untouched[0], 0), 0);
  EXPECT_EQ(untouched, std::string(kLine, '?'));

  ASSERT_EQ(array.AppendRecord(Record('A').data()), 1);
  EXPECT_EQ(array.BlockBytes(), 512u);
  Fill(array, "BC");
  EXPECT_EQ(array.BlockBytes(), 1536u);
  EXPECT_EQ(Letters(array), "ABC");
}

// A table of many thousand lines grows its block a few times, not once per
// record; inserting and removing give what an exact array gives.
TEST_F(RecordArrayTest, ADoublingArrayGrowsItsBlockRarely) {
  RecordArray array(kLine, RecordGrowth::kDoubling);
  // A set keeps each block size once, so its size is the number of different sizes seen during
  // 1000 appends.
  std::set<uint32_t> blockSizes;
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    char letter = static_cast<char>('A' + i % 26);
    ASSERT_EQ(array.AppendRecord(Record(letter).data()), 1);
    blockSizes.insert(array.BlockBytes());
    expected += letter;
  }
  EXPECT_EQ(Letters(array), expected);
  EXPECT_LE(blockSizes.size(), 8u);  // 8, 16, 32, ... 1024 slots
  // 1000 records need 512000 bytes; the upper bound lets the block hold at most twice that. With
  // 1024 slots it has 524288.
  EXPECT_GE(array.BlockBytes(), 512u * 1000);
  EXPECT_LE(array.BlockBytes(), 2 * 512u * 1000);

  // Both kinds of growth go through the same steps: ABCD, AXBCD, a refused insert at 7 with 5
  // records, XBCD, XBC, and last XBCZ.
  for (RecordGrowth growth : {RecordGrowth::kExact, RecordGrowth::kDoubling}) {
    RecordArray small(kLine, growth);
    Fill(small, "ABCD");
    EXPECT_EQ(small.InsertRecord(Record('X').data(), 1), 1);
    EXPECT_EQ(small.InsertRecord(Record('Y').data(), 7), 0);
    EXPECT_EQ(small.RemoveRecord(0), 1);
    EXPECT_EQ(small.RemoveRecord(3), 1);
    EXPECT_EQ(small.AppendRecord(Record('Z').data()), 1);
    EXPECT_EQ(Letters(small), "XBCZ");
    small.Clear();
    // Clear gives up the spare slots of a doubling array as well, and the array can be filled
    // again afterwards.
    EXPECT_EQ(small.BlockBytes(), 0u);
    Fill(small, "Q");
    EXPECT_EQ(Letters(small), "Q");
  }
}

TEST_F(RecordArrayTest, InsertPlacesTheRecordAtItsIndex) {
  // An index equal to the count, here 3, is still valid and appends.
  struct {
    uint32_t index;
    int result;
    const char* after;
  } cases[] = {
      {0, 1, "XABC"},
      {1, 1, "AXBC"},
      {3, 1, "ABCX"},
      // Above the count there would be a gap: refused, nothing written.
      {4, 0, "ABC"},
      {5, 0, "ABC"},
  };
  for (const auto& c : cases) {
    RecordArray array(kLine);
    Fill(array, "ABC");
    EXPECT_EQ(array.InsertRecord(Record('X').data(), c.index), c.result);
    EXPECT_EQ(Letters(array), c.after) << c.index;
    EXPECT_EQ(array.BlockBytes(), 512u * array.Count());
  }
  // In an empty array the first record always lands at index 0.
  RecordArray empty(kLine);
  EXPECT_EQ(empty.InsertRecord(Record('X').data(), 5), 1);
  EXPECT_EQ(Letters(empty), "X");
  EXPECT_EQ(empty.BlockBytes(), 512u);
}

TEST_F(RecordArrayTest, RemoveGetSetAndSwapWorkWithinTheCount) {
  RecordArray array(kLine);
  Fill(array, "ABC");
  // Index = count changes nothing.
  std::string buffer(kLine, '?');
  EXPECT_EQ(array.GetRecord(&buffer[0], 3), 0);
  EXPECT_EQ(buffer, std::string(kLine, '?'));
  // SetRecord and SwapRecords return nothing, so only the unchanged letters can show that the bad
  // index was ignored.
  array.SetRecord(Record('X').data(), 3);
  EXPECT_EQ(array.RemoveRecord(3), 0);
  array.SwapRecords(0, 3);
  array.SwapRecords(3, 0);
  EXPECT_EQ(Letters(array), "ABC");

  array.SwapRecords(1, 1);
  EXPECT_EQ(Letters(array), "ABC");
  // From here each step builds on the one before: ABC, CBA, CYA, YA, then empty.
  array.SwapRecords(0, 2);
  EXPECT_EQ(Letters(array), "CBA");
  array.SetRecord(Record('Y').data(), 1);
  EXPECT_EQ(Letters(array), "CYA");

  EXPECT_EQ(array.RemoveRecord(0), 1);
  EXPECT_EQ(Letters(array), "YA");
  EXPECT_EQ(array.BlockBytes(), 1024u);
  EXPECT_EQ(array.RemoveRecord(1), 1);
  EXPECT_EQ(array.RemoveRecord(0), 1);
  EXPECT_EQ(array.Count(), 0u);
  // Removing the last record gives the block back instead of keeping one of size zero.
  EXPECT_EQ(array.BlockBytes(), 0u);
  EXPECT_EQ(array.GetRecord(&buffer[0], 0), 0);
  EXPECT_EQ(array.RemoveRecord(0), 0);
}

TEST_F(RecordArrayTest, CopyAndClear) {
  RecordArray source(kLine), destination(kLine);
  Fill(source, "ABC");
  Fill(destination, "WXYZ");
  CopyRecords(destination, source);
  EXPECT_EQ(Letters(destination), "ABC");
  EXPECT_EQ(Letters(source), "ABC");
  // Three slots of 512 bytes: the room of the fourth old record is gone too.
  EXPECT_EQ(destination.BlockBytes(), 1536u);

  // Onto itself, or between arrays of two record sizes: nothing happens.
  CopyRecords(source, source);
  EXPECT_EQ(Letters(source), "ABC");
  RecordArray shorter(100);
  Fill(shorter, "Q");
  CopyRecords(shorter, source);
  CopyRecords(source, shorter);
  EXPECT_EQ(Letters(shorter), "Q");
  EXPECT_EQ(Letters(source), "ABC");

  destination.Clear();
  // Clearing an array that is already empty must do no harm.
  destination.Clear();
  EXPECT_EQ(destination.Count(), 0u);
  EXPECT_EQ(destination.RecordSize(), kLine);
  Fill(destination, "D");
  EXPECT_EQ(destination.BlockBytes(), 512u);
}

TEST_F(RecordArrayTest, RecordsAbove32768BytesNeverOverlap) {
  const uint16_t size = 40000;
  RecordArray array(size);
  Fill(array, "ABC");
  // Slots are exactly 40000 bytes apart here, 120000 in all. The swap moves the outer records and
  // the removal closes the gap, which would expose neighbours that overlap.
  EXPECT_EQ(array.BlockBytes(), 3u * size);
  array.SwapRecords(0, 2);
  EXPECT_EQ(array.RemoveRecord(1), 1);
  EXPECT_EQ(Letters(array), "CA");
}

TEST_F(RecordArrayTest, FailedAllocationsLeaveTheArrayAsItWas) {
  RecordArray array(kLine);
  // The number is how many more requests succeed before they fail: 0 refuses the next one, and -1
  // lifts the fault.
  SetMemoryFault(MemorySource::kMovableBlock, 0);
  EXPECT_EQ(array.AppendRecord(Record('A').data()), 0);
  EXPECT_EQ(array.Count(), 0u);
  ClearFaults();
  Fill(array, "ABC");

  SetMemoryFault(MemorySource::kMovableBlock, 0);
  EXPECT_EQ(array.AppendRecord(Record('X').data()), 0);
  EXPECT_EQ(array.InsertRecord(Record('X').data(), 0), 0);
  // A removal whose shrink fails keeps every record, the removed one too.
  EXPECT_EQ(array.RemoveRecord(0), 0);
  EXPECT_EQ(array.RemoveRecord(1), 0);
  EXPECT_EQ(Letters(array), "ABC");
  EXPECT_EQ(array.BlockBytes(), 1536u);
  // Removing the only record frees the block and needs no memory.
  RecordArray single(kLine);
  ClearFaults();
  Fill(single, "S");
  SetMemoryFault(MemorySource::kMovableBlock, 0);
  EXPECT_EQ(single.RemoveRecord(0), 1);
  EXPECT_EQ(single.Count(), 0u);
}

TEST_F(RecordArrayTest, SwapAndCopyWithoutScratchMemoryTouchNothing) {
  RecordArray source(kLine), destination(kLine);
  Fill(source, "ABC");
  Fill(destination, "XY");
  // Both sources must fail, as scratch memory falls back from the heap to the fixed block.
  SetMemoryFault(MemorySource::kHeap, 0);
  SetMemoryFault(MemorySource::kFixedBlock, 0);
  source.SwapRecords(0, 2);
  CopyRecords(destination, source);
  EXPECT_EQ(Letters(source), "ABC");
  // The copy must obtain its scratch memory before it clears the destination, or XY would be lost.
  EXPECT_EQ(Letters(destination), "XY");

  // With only the fixed block left, both still work.
  SetMemoryFault(MemorySource::kFixedBlock, -1);
  source.SwapRecords(0, 2);
  CopyRecords(destination, source);
  EXPECT_EQ(Letters(source), "CBA");
  EXPECT_EQ(Letters(destination), "CBA");

  // Appends that fail part way: the copy goes on and keeps what it could.
  ClearFaults();
  // Two block requests succeed, enough for C and B; the append of A fails. The old records of the
  // destination are gone by then, so the result is a partial copy.
  SetMemoryFault(MemorySource::kMovableBlock, 2);
  CopyRecords(destination, source);
  EXPECT_EQ(Letters(destination), "CB");
}

}  // namespace
