#include "compress/szdd_encoder.h"

#include <cstring>
#include <new>

#include "compress/szdd_match_finder.h"
#include "compress/szdd_parse.h"
#include "platform/threads.h"

// The input is cut into blocks. The longest match at a position depends only
// on the 4096 bytes before it, so each block can be matched by a finder of
// its own warmed on those bytes, on any thread, with exactly the results of
// one finder run over the whole input; the parse then takes the blocks in
// order on the caller's thread. Only the blocks in flight are held.

namespace {

constexpr uint32_t kWindow = kSzddWindow;
constexpr uint32_t kMaxMatch = kSzddMaxMatch;
// Bytes a block holds beyond its positions: the window before them, and the
// rest of the last position's string after them.
constexpr uint32_t kBlockMargin = kWindow + kMaxMatch - 1;
constexpr uint32_t kWordSlack = 8;
// Block sizes: on one thread, and the bounds when blocks are shared among
// threads (each shared block matches the window before it once more, so
// small blocks cost more than they give).
constexpr uint32_t kSingleBlock = 1 << 16;
constexpr uint32_t kSharedBlockLeast = 1 << 14;
// An input smaller than this runs on one thread.
constexpr uint32_t kSharedInputLeast = 1 << 16;
constexpr uint32_t kSharedBlockMost = 1 << 17;
constexpr uint32_t kMostThreads = 64;

struct Block {
  // bytes[0] is virtual position `start`, which is the block's first real
  // position; its first `size` real positions are matched.
  uint64_t start = 0;
  uint64_t end = 0;  // virtual position after the last byte held
  uint32_t size = 0;
  uint8_t* bytes = nullptr;
  uint8_t* longest = nullptr;
  uint16_t* distance = nullptr;
  // Shared blocks only: costs and back-pointers of the positions on their
  // own, and the path they give.
  uint32_t* cost = nullptr;
  uint8_t* pred = nullptr;
  SzddBlockPath path = {};
  ThreadSemaphore* done = nullptr;
  bool finished = false;  // under the lock: done has been posted
};

struct Encoder {
  const SzddSource* source = nullptr;
  uint64_t length = 0;
  uint64_t readTotal = 0;
  bool sourceDone = false;
  bool readFailed = false;
  bool tooLong = false;
  // What the next block starts with: the window before its positions and
  // what was read past them.
  uint8_t carry[kBlockMargin];
  uint32_t carryHave = 0;
  uint64_t nextStart = 0;

  uint32_t blockSize = 0;
  Block* blocks = nullptr;
  uint32_t slots = 0;
  uint8_t* arena = nullptr;  // the blocks' arrays

  // Shared blocks, under the lock: read and published in order by one thread
  // at a time (`reading`), whichever finds a free slot, so that the caller
  // reads only when it has nothing to parse; taken in order by the helpers,
  // and by the caller while the block it parses next is not ready; consumed
  // by the caller's parse. `work` wakes a helper for a block to take or a
  // slot to fill, `progress` the caller for a block published.
  ThreadLock* lock = nullptr;
  ThreadSemaphore* work = nullptr;
  ThreadSemaphore* progress = nullptr;
  uint64_t published = 0;
  uint64_t taken = 0;
  uint64_t consumed = 0;
  bool reading = false;
  bool inputOver = false;
  bool stopping = false;
  struct Helper {
    Encoder* encoder;
    SzddMatchFinder* finder;
    PlatformThread* thread;
  } helpers[kMostThreads];
  uint32_t helperCount = 0;

  // The helpers' finders, in one allocation made by the caller: made on the
  // helpers' threads, each would also make that thread's own memory pool.
  SzddMatchFinder* helperFinders = nullptr;
  // The caller's own finder.
  SzddMatchFinder* finder = nullptr;
  uint64_t finderAt = 0;
};

// Reads the next block behind the carry; 0 positions when the input is over.
void FillBlock(Encoder* e, Block* b) {
  b->start = e->nextStart;
  memcpy(b->bytes, e->carry, e->carryHave);
  uint32_t have = e->carryHave;
  const uint32_t want = kBlockMargin + e->blockSize;
  while (have < want && !e->sourceDone) {
    uint32_t got = 0;
    if (!e->source->read(e->source->context, b->bytes + have, want - have,
                         &got)) {
      e->readFailed = true;
      e->sourceDone = true;
    } else if (got == 0) {
      e->sourceDone = true;
    } else if ((e->readTotal += got) > e->length) {
      e->tooLong = true;
      e->sourceDone = true;
    } else {
      have += got;
    }
  }
  uint32_t ahead = have - kWindow;
  b->size = !e->sourceDone || ahead > e->blockSize ? e->blockSize : ahead;
  b->end = b->start + have;
  e->nextStart = b->start + b->size;
  e->carryHave = have - b->size;
  memcpy(e->carry, b->bytes + b->size, e->carryHave);
}

// Reads the next shared block if a slot is free and no other thread reads;
// 1 when it published one.
int TryReadBlock(Encoder* e) {
  EnterThreadLock(e->lock);
  bool free =
      !e->reading && !e->inputOver && e->published - e->consumed < e->slots;
  uint64_t next = e->published;
  if (free) e->reading = true;
  LeaveThreadLock(e->lock);
  if (!free) return 0;
  Block* b = &e->blocks[next % e->slots];
  FillBlock(e, b);
  EnterThreadLock(e->lock);
  e->reading = false;
  if (b->size == 0) {
    e->inputOver = true;
  } else {
    b->finished = false;
    ++e->published;
  }
  LeaveThreadLock(e->lock);
  if (b->size != 0) PostThreadSemaphore(e->work);
  PostThreadSemaphore(e->progress);
  return b->size != 0;
}

// Matches a block's positions with `finder`, which has inserted everything
// before *finderAt; it is warmed on the window first unless that is where the
// block starts.
void MatchBlock(SzddMatchFinder* finder, uint64_t* finderAt, const Block* b) {
  const SzddStreamView view = {b->bytes, b->start, b->end};
  const uint64_t from = b->start + kWindow;
  if (*finderAt != from) {
    uint64_t warm = WarmUpStart(from);
    ResetMatchFinder(finder, warm);
    FindMatches(finder, view, warm, from, nullptr, nullptr);
  }
  FindMatches(finder, view, from, from + b->size, b->longest, b->distance);
  *finderAt = from + b->size;
}

// Everything about a shared block that does not depend on the blocks before.
void PrepareBlock(Encoder* e, SzddMatchFinder* finder, uint64_t* finderAt,
                  Block* b) {
  MatchBlock(finder, finderAt, b);
  CostBlockAlone(b->longest, b->size, b->cost, b->pred);
  TraceBlockPath(b->bytes + kWindow, b->distance, b->pred, b->size, b->start,
                 &b->path);
  EnterThreadLock(e->lock);
  b->finished = true;
  LeaveThreadLock(e->lock);
  PostThreadSemaphore(b->done);
}

void RunHelper(void* context) {
  Encoder::Helper* helper = static_cast<Encoder::Helper*>(context);
  Encoder* e = helper->encoder;
  uint64_t finderAt = 0;
  // Emptied here, all helpers at once, rather than one after the other
  // before they start.
  ResetMatchFinder(helper->finder, 0);
  for (;;) {
    WaitThreadSemaphore(e->work);
    EnterThreadLock(e->lock);
    bool have = e->taken < e->published;
    uint64_t job = e->taken;
    if (have) ++e->taken;
    bool stop = !have && e->stopping;
    LeaveThreadLock(e->lock);
    if (stop) break;
    // Without a block the caller took the one this wake-up was for, or the
    // wake-up was for a free slot, which is filled first.
    while (TryReadBlock(e)) {
    }
    if (!have) {
      EnterThreadLock(e->lock);
      have = e->taken < e->published;
      job = e->taken;
      if (have) ++e->taken;
      LeaveThreadLock(e->lock);
    }
    if (have)
      PrepareBlock(e, helper->finder, &finderAt, &e->blocks[job % e->slots]);
  }
}

void ReleaseBlocks(Encoder* e) {
  if (e->blocks == nullptr) return;
  for (uint32_t k = 0; k < e->slots; ++k)
    if (e->blocks[k].done != nullptr) DestroyThreadSemaphore(e->blocks[k].done);
  delete[] e->blocks;
  e->blocks = nullptr;
  ::operator delete(e->arena);
  e->arena = nullptr;
}

// Hands out the arrays of the blocks from one allocation, which the end of
// the run gives back at once rather than in hundreds of pieces.
struct Carver {
  uint8_t* base;  // null: only counts the bytes
  uint64_t used;
  template <typename T>
  T* Take(uint64_t count) {
    T* taken = base != nullptr
                   ? static_cast<T*>(static_cast<void*>(base + used))
                   : nullptr;
    used += (count * sizeof(T) + 63) / 64 * 64;
    return taken;
  }
};

void CarveBlock(Carver* carver, uint32_t blockSize, bool shared, Block* b) {
  b->bytes = carver->Take<uint8_t>(kBlockMargin + blockSize + kWordSlack);
  b->longest = carver->Take<uint8_t>(blockSize);
  b->distance = carver->Take<uint16_t>(blockSize);
  if (!shared) return;
  b->cost = carver->Take<uint32_t>(blockSize);
  b->pred = carver->Take<uint8_t>(blockSize);
  b->path.nodes = carver->Take<uint64_t>(BlockPathWords(blockSize));
  b->path.nodesBefore = carver->Take<uint32_t>(BlockPathWords(blockSize));
  b->path.bytes = carver->Take<uint8_t>(BlockPathBytes(blockSize));
  b->path.literals = carver->Take<uint64_t>(BlockPathWords(blockSize));
  b->path.byteAt = carver->Take<uint32_t>(BlockPathWords(blockSize));
}

int AllocateBlocks(Encoder* e, uint32_t slots, bool shared) {
  e->slots = slots;
  e->blocks = new (std::nothrow) Block[slots];
  if (e->blocks == nullptr) return 0;
  Block sizing;
  Carver measure = {nullptr, 0};
  CarveBlock(&measure, e->blockSize, shared, &sizing);
  const uint64_t arenaBytes = measure.used * slots;
  e->arena = static_cast<uint8_t*>(::operator new(arenaBytes, std::nothrow));
  if (e->arena == nullptr) return 0;
  Carver carver = {e->arena, 0};
  for (uint32_t k = 0; k < slots; ++k) {
    CarveBlock(&carver, e->blockSize, shared, &e->blocks[k]);
    if (shared) {
      e->blocks[k].done = CreateThreadSemaphore();
      if (e->blocks[k].done == nullptr) return 0;
    }
  }
  return 1;
}

// Ends the helpers: each leaves at its first wake-up after `stopping` that
// finds no block.
void StopHelpers(Encoder* e) {
  if (e->lock != nullptr) {
    EnterThreadLock(e->lock);
    e->stopping = true;
    LeaveThreadLock(e->lock);
  }
  for (uint32_t k = 0; k < e->helperCount; ++k) PostThreadSemaphore(e->work);
  for (uint32_t k = 0; k < e->helperCount; ++k) {
    JoinThread(e->helpers[k].thread);
  }
  e->helperCount = 0;
  DestroyMatchFinders(e->helperFinders);
  e->helperFinders = nullptr;
  if (e->work != nullptr) DestroyThreadSemaphore(e->work);
  if (e->progress != nullptr) DestroyThreadSemaphore(e->progress);
  e->progress = nullptr;
  if (e->lock != nullptr) DestroyThreadLock(e->lock);
  e->work = nullptr;
  e->lock = nullptr;
}

// Starts helpers so that `threads` threads match, the caller's among them,
// with three blocks each in flight: while the caller matches one block, the
// helpers still find blocks to take, and one slow block does not hold them up
// at once. 0 when none could be started (the caller then runs on its own).
int StartHelpers(Encoder* e, uint32_t threads, uint64_t blocksInInput) {
  uint64_t slots = 3 * static_cast<uint64_t>(threads);
  if (slots > blocksInInput) slots = blocksInInput;
  e->lock = CreateThreadLock();
  e->work = CreateThreadSemaphore();
  e->progress = CreateThreadSemaphore();
  if (e->lock == nullptr || e->work == nullptr || e->progress == nullptr ||
      !AllocateBlocks(e, static_cast<uint32_t>(slots), true)) {
    StopHelpers(e);
    ReleaseBlocks(e);
    return 0;
  }
  e->finder = CreateMatchFinder();
  e->helperFinders = CreateMatchFinders(threads - 1);
  while (e->helperFinders != nullptr && e->helperCount + 1 < threads) {
    Encoder::Helper* helper = &e->helpers[e->helperCount];
    helper->encoder = e;
    helper->finder = NthMatchFinder(e->helperFinders, e->helperCount);
    helper->thread = StartThread(RunHelper, helper);
    if (helper->thread == nullptr) break;
    ++e->helperCount;
  }
  if (e->helperCount > 0) return 1;
  StopHelpers(e);
  ReleaseBlocks(e);
  DestroyMatchFinder(e->finder);
  e->finder = nullptr;
  return 0;
}

// Feeds every block to the parse in order, matching on the caller's thread
// or handing blocks to the helpers.
void MatchAndParse(Encoder* e, SzddParse* parse) {
  if (e->helperCount == 0) {
    Block* b = &e->blocks[0];
    for (;;) {
      FillBlock(e, b);
      if (b->size == 0) return;
      MatchBlock(e->finder, &e->finderAt, b);
      FeedParse(parse, b->bytes + kWindow, b->longest, b->distance, b->size);
    }
  }
  for (;;) {
    EnterThreadLock(e->lock);
    uint64_t consumed = e->consumed;
    bool ready = consumed < e->published;
    bool over = e->inputOver;
    LeaveThreadLock(e->lock);
    if (!ready) {
      if (over) return;
      // The next block is still to be read: by this thread, or it waits
      // for the one that reads.
      if (!TryReadBlock(e)) WaitThreadSemaphore(e->progress);
      continue;
    }
    Block* b = &e->blocks[consumed % e->slots];
    // Rather than wait, match the next block nobody has taken.
    while (e->finder != nullptr) {
      EnterThreadLock(e->lock);
      bool have = !b->finished && e->taken < e->published;
      uint64_t job = e->taken;
      if (have) ++e->taken;
      LeaveThreadLock(e->lock);
      if (!have) break;
      PrepareBlock(e, e->finder, &e->finderAt, &e->blocks[job % e->slots]);
    }
    WaitThreadSemaphore(b->done);
    FeedParseWithCosts(parse, b->bytes + kWindow, b->longest, b->distance,
                       b->cost, b->pred, &b->path, b->size);
    EnterThreadLock(e->lock);
    ++e->consumed;
    LeaveThreadLock(e->lock);
    // A slot is free: a helper fills it.
    PostThreadSemaphore(e->work);
  }
}

bool ValidBounds(uint32_t checkEvery, uint32_t pendingMost) {
  return checkEvery >= 32 && checkEvery <= 4096 &&
         (checkEvery & (checkEvery - 1)) == 0 && pendingMost <= (1u << 17) &&
         pendingMost >= checkEvery && pendingMost % checkEvery == 0;
}

}  // namespace

SzddStatus EncodeSzdd(const SzddSource& source, const SzddSink& sink,
                      uint32_t length, uint8_t nameChar,
                      SzddEncodeStats* stats) {
  return EncodeSzddWithOptions(source, sink, length, nameChar,
                               SzddEncodeOptions(), stats);
}

SzddStatus EncodeSzddWithBounds(const SzddSource& source, const SzddSink& sink,
                                uint32_t length, uint8_t nameChar,
                                uint32_t checkEvery, uint32_t pendingMost,
                                SzddEncodeStats* stats) {
  SzddEncodeOptions options;
  options.checkEvery = checkEvery;
  options.pendingMost = pendingMost;
  return EncodeSzddWithOptions(source, sink, length, nameChar, options, stats);
}

SzddStatus EncodeSzddWithOptions(const SzddSource& source, const SzddSink& sink,
                                 uint32_t length, uint8_t nameChar,
                                 const SzddEncodeOptions& options,
                                 SzddEncodeStats* stats) {
  if (!ValidBounds(options.checkEvery, options.pendingMost))
    return SzddStatus::kNoMemory;
  uint32_t threads = options.threads < 1 ? 1 : options.threads;
  if (threads > kMostThreads) threads = kMostThreads;
  uint32_t blockSize = options.blockSize;
  if (blockSize == 0) {
    // Two blocks for each thread, within bounds: blocks of a mid-sized input
    // are kept small, so that it still spreads over the threads. A small
    // input runs on one thread.
    uint64_t share = (uint64_t{length} + 2 * threads - 1) / (2 * threads);
    blockSize = share < kSharedBlockLeast  ? kSharedBlockLeast
                : share > kSharedBlockMost ? kSharedBlockMost
                                           : static_cast<uint32_t>(share);
    if (threads == 1 || length < kSharedInputLeast) {
      threads = 1;
      blockSize = kSingleBlock;
    }
  }
  uint64_t blocksInInput = (uint64_t{length} + blockSize - 1) / blockSize;
  if (threads > blocksInInput) threads = static_cast<uint32_t>(blocksInInput);

  Encoder* e = new (std::nothrow) Encoder;
  SzddParse* parse = CreateParse(sink, length, nameChar, options.checkEvery,
                                 options.pendingMost);
  if (e == nullptr || parse == nullptr) {
    delete e;
    DestroyParse(parse);
    return SzddStatus::kNoMemory;
  }
  e->source = &source;
  e->length = length;
  e->blockSize = blockSize;
  memset(e->carry, kSzddRingFill, kWindow);
  e->carryHave = kWindow;

  if (threads <= 1 || !StartHelpers(e, threads, blocksInInput)) {
    e->finder = CreateMatchFinder();
    if (e->finder == nullptr || !AllocateBlocks(e, 1, false)) {
      DestroyMatchFinder(e->finder);
      ReleaseBlocks(e);
      delete e;
      DestroyParse(parse);
      return SzddStatus::kNoMemory;
    }
  }
  uint32_t helpers = e->helperCount;
  MatchAndParse(e, parse);
  StopHelpers(e);

  bool written = false;
  if (!e->readFailed && !e->tooLong) written = FinishParse(parse) != 0;

  SzddStatus status = SzddStatus::kOk;
  if (e->readFailed)
    status = SzddStatus::kReadError;
  else if (e->tooLong || e->readTotal != e->length)
    status = SzddStatus::kLengthChanged;
  else if (!written)
    status = SzddStatus::kWriteError;
  if (stats != nullptr) {
    stats->inputBytes = e->readTotal;
    stats->outputBytes = ParseOutputBytes(parse);
    stats->forcedCuts = ParseForcedCuts(parse);
    stats->helperThreads = helpers;
  }
  DestroyMatchFinder(e->finder);
  ReleaseBlocks(e);
  delete e;
  DestroyParse(parse);
  return status;
}
