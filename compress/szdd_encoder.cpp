#include "compress/szdd_encoder.h"

#include <cstring>
#include <new>

// The cost of an item is fixed (literal 9 bits, match 17 bits whatever its
// length and position), so the smallest output is a shortest path: from each
// position an edge of length 1 (literal) and edges of every length from 3 up
// to the longest match there. The encoder finds the longest match at every
// position with a binary-tree match finder over the 4096-byte window, runs
// the shortest-path pass forward with back-pointers, and writes out a prefix
// of the parse as soon as the back-pointer chains of all positions a later
// item can start from have met: from then on every optimal parse of the whole
// file shares that prefix, so the output is the whole-file optimum while only
// the undecided stretch is held in memory.
//
// The match finder sees the input behind 4096 virtual spaces, the ring's
// initial contents, so matches into the untouched ring come for free.

namespace {

constexpr uint32_t kWindow = kSzddRingSize;
constexpr uint32_t kMaxMatch = kSzddMaxMatch;
constexpr uint32_t kLiteralBits = 9;
constexpr uint32_t kMatchBits = 17;

// Tree node slots, indexed by position modulo kSlots; more than the window.
constexpr uint32_t kSlots = 2 * kWindow;
constexpr uint32_t kHashBits = 14;
// Tree links hold virtual positions modulo 2^32, which halves the tree's
// footprint; they are only ever compared by distance from the current
// position. An empty link holds a position just out of the window.
constexpr uint32_t kNoNodeAge = kWindow + 1;
// Roots older than this are reset to empty now and then, so that a root left
// untouched for 2^32 positions cannot look recent again.
constexpr uint64_t kRootSweepEvery = 1u << 30;

// The parse is tested for a decided prefix every kCheckEvery positions. When
// kPendingMost positions are still undecided (inputs built to keep two
// parses apart), the parse is cut at the current position.
constexpr uint32_t kCheckEvery = 4096;
constexpr uint32_t kPendingMost = 1 << 17;
constexpr uint32_t kReadChunk = 1 << 15;
// Room for the window before the undecided part, the undecided part, a run
// of positions ahead (see EncodeRun) and one read.
constexpr uint32_t kBufferSize =
    kWindow + kPendingMost + kCheckEvery + kMaxMatch + kReadChunk;
constexpr uint32_t kQueueSize = 32;  // power of two, more than kMaxMatch
constexpr uint32_t kOutputSize = 1 << 16;

struct Encoder {
  // Virtual stream: kWindow spaces, then the input. buffer[0] is virtual
  // position bufferStart, which is never after the real position `base`:
  // the buffer holds at least the window before the undecided part.
  uint8_t buffer[kBufferSize + 8];
  uint64_t bufferStart = 0;
  uint64_t bufferEnd = 0;
  bool sourceDone = false;

  // Binary search trees of the window's strings, one per hash of three bytes;
  // a newer node is always above older ones, so an out-of-window node ends a
  // descent with all of its subtree.
  uint32_t head[1 << kHashBits];
  uint32_t nextHash = 0;
  uint64_t nextHashAt = 0;    // the position nextHash belongs to; 0: none
  uint32_t child[kSlots][2];  // [0]: smaller strings, [1]: larger

  // Per undecided position, index relative to `base` (real positions).
  uint64_t base = 0;
  uint32_t cost[kPendingMost + 1];  // bits from base
  uint8_t pred[kPendingMost + 1];   // length of the edge into it
  uint8_t step[kPendingMost + 1];   // chosen edge out of it
  uint8_t longest[kPendingMost + 1];
  uint16_t distance[kPendingMost + 1];
  // Positions a match can still start from, for the position being costed:
  // oldest first, costs strictly rising (a later position that is no dearer
  // reaches at least as far, so it replaces earlier ones).
  uint32_t queue[kQueueSize];
  uint32_t queueFirst = 0;
  uint32_t queueEnd = 0;

  // Output: the group being filled and the bytes waiting for the sink.
  uint8_t group[1 + 2 * 8];
  uint32_t groupUsed = 0;
  uint32_t groupItems = 0;
  uint8_t output[kOutputSize];
  uint32_t outputUsed = 0;
  uint64_t outputTotal = 0;
  bool writeFailed = false;

  const SzddSource* source;
  const SzddSink* sink;
  uint64_t readTotal = 0;
  uint64_t length = 0;
  bool tooLong = false;
  bool readFailed = false;
  uint32_t forcedCuts = 0;
  uint32_t checkEvery = kCheckEvery;
  uint32_t pendingMost = kPendingMost;
};

uint32_t HashOf(const uint8_t* s) {
  uint32_t v = s[0] | s[1] << 8 | s[2] << 16;
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Inserts the string at virtual position `at` (its first `limit` bytes, at
// least 3) and returns the length of the longest match for it within the
// window, and its distance. Inlined into the loop of EncodeRun, which calls
// it for nearly every position.
inline __attribute__((always_inline)) uint32_t InsertAndMatch(
    Encoder* e, uint64_t at, uint32_t limit, uint32_t* bestDistance) {
  const uint8_t* s = e->buffer + (at - e->bufferStart);
  const uint32_t now = static_cast<uint32_t>(at);
  const uint32_t none = now - kNoNodeAge;
  uint32_t* headSlot = &e->head[at == e->nextHashAt ? e->nextHash : HashOf(s)];
  // The next position's tree root is needed soon: start loading it now. Its
  // hash is kept when its three bytes are all in the buffer already.
  uint32_t next = HashOf(s + 1);
  __builtin_prefetch(&e->head[next]);
  e->nextHash = next;
  e->nextHashAt = limit > kSzddMinMatch ? at + 1 : 0;
  uint32_t node = *headSlot;
  *headSlot = now;
  // Where the next node smaller than the new string goes, and the next
  // larger one; chosen with selects rather than branches.
  uint32_t* smallerSlot = &e->child[now % kSlots][0];
  uint32_t* largerSlot = &e->child[now % kSlots][1];
  uint32_t smallerKnown = 0;
  uint32_t largerKnown = 0;
  uint32_t best = 0;
  uint32_t distance = 0;
  for (;;) {
    uint32_t age = now - node;
    if (age > kWindow) {
      *smallerSlot = none;
      *largerSlot = none;
      break;
    }
    const uint8_t* c = s - age;
    // Whole words compared (little-endian: the first byte is the lowest);
    // the buffer has room behind its end for that.
    uint32_t n = smallerKnown < largerKnown ? smallerKnown : largerKnown;
    uint64_t x, y, diff;
    for (;;) {
      memcpy(&x, c + n, 8);
      memcpy(&y, s + n, 8);
      diff = x ^ y;
      if (diff != 0 || n + 8 >= limit) break;
      n += 8;
    }
    uint32_t shift =
        diff != 0 ? static_cast<uint32_t>(__builtin_ctzll(diff)) & ~7u : 64;
    n += shift / 8;
    if (n >= limit) {
      // Same string as far as it can matter: the new node takes its place.
      n = limit;
      if (n > best) {
        best = n;
        distance = age;
      }
      *smallerSlot = e->child[node % kSlots][0];
      *largerSlot = e->child[node % kSlots][1];
      break;
    }
    if (n > best) {
      best = n;
      distance = age;
    }
    // A smaller node joins the new node's smaller subtree, where what is
    // left to place lies among its larger descendants; and the other way.
    bool nodeSmaller = ((x >> shift) & 0xFF) < ((y >> shift) & 0xFF);
    uint32_t* nodeChildren = e->child[node % kSlots];
    uint32_t* target = nodeSmaller ? smallerSlot : largerSlot;
    *target = node;
    uint32_t* next = nodeSmaller ? &nodeChildren[1] : &nodeChildren[0];
    smallerSlot = nodeSmaller ? next : smallerSlot;
    largerSlot = nodeSmaller ? largerSlot : next;
    smallerKnown = nodeSmaller ? n : smallerKnown;
    largerKnown = nodeSmaller ? largerKnown : n;
    node = *next;
  }
  *bestDistance = distance;
  return best;
}

void WriteOut(Encoder* e, const uint8_t* data, uint32_t size) {
  if (e->outputUsed + size > kOutputSize) {
    if (!e->writeFailed &&
        !e->sink->write(e->sink->context, e->output, e->outputUsed))
      e->writeFailed = true;
    e->outputUsed = 0;
  }
  memcpy(e->output + e->outputUsed, data, size);
  e->outputUsed += size;
  e->outputTotal += size;
}

void FlushGroup(Encoder* e) {
  if (e->groupItems == 0) return;
  WriteOut(e, e->group, e->groupUsed);
  e->groupUsed = 0;
  e->groupItems = 0;
}

// Writes the item that starts at real position `at` and covers `count` bytes.
void EmitItem(Encoder* e, uint64_t at, uint32_t count) {
  if (e->groupItems == 0) {
    e->group[0] = 0;
    e->groupUsed = 1;
  }
  uint32_t i = static_cast<uint32_t>(at - e->base);
  if (count == 1) {
    e->group[0] |= static_cast<uint8_t>(1 << e->groupItems);
    e->group[e->groupUsed++] = e->buffer[(at + kWindow) - e->bufferStart];
  } else {
    uint32_t ring = static_cast<uint32_t>(
        (kSzddRingStart + at - e->distance[i]) % kSzddRingSize);
    e->group[e->groupUsed++] = static_cast<uint8_t>(ring & 0xFF);
    e->group[e->groupUsed++] =
        static_cast<uint8_t>((ring >> 4 & 0xF0) | (count - kSzddMinMatch));
  }
  if (++e->groupItems == 8) FlushGroup(e);
}

// Writes the parse from base to the undecided position `to` (relative), then
// makes `to` the new base. `last` is the highest relative index in use.
void Commit(Encoder* e, uint32_t to, uint32_t last) {
  for (uint32_t q = to; q > 0; q -= e->pred[q])
    e->step[q - e->pred[q]] = e->pred[q];
  for (uint32_t q = 0; q < to; q += e->step[q])
    EmitItem(e, e->base + q, e->step[q]);

  uint32_t keep = last - to + 1;
  uint32_t offset = e->cost[to];
  for (uint32_t k = 0; k < keep; ++k) e->cost[k] = e->cost[to + k] - offset;
  memmove(e->pred, e->pred + to, keep);
  memmove(e->longest, e->longest + to, keep);
  memmove(e->distance, e->distance + to, keep * sizeof e->distance[0]);
  e->base += to;
  // Queued positions before `to` can serve no later position: every one that
  // still could lies on a chain through `to`.
  uint32_t kept = e->queueFirst;
  for (uint32_t q = e->queueFirst; q != e->queueEnd; ++q) {
    uint32_t at = e->queue[q % kQueueSize];
    if (at >= to) e->queue[kept++ % kQueueSize] = at - to;
  }
  e->queueEnd = kept;
}

// The cheapest way to reach relative position i > 0, from the final costs
// before it: a literal from i - 1, or a match from the cheapest queued
// position that reaches i. Ties go to the later predecessor, which makes the
// chains meet early.
void CostPosition(Encoder* e, uint32_t i) {
  if (i >= kSzddMinMatch && e->longest[i - kSzddMinMatch] >= kSzddMinMatch) {
    uint32_t p = i - kSzddMinMatch;
    while (e->queueEnd != e->queueFirst &&
           e->cost[e->queue[(e->queueEnd - 1) % kQueueSize]] >= e->cost[p])
      --e->queueEnd;
    e->queue[e->queueEnd++ % kQueueSize] = p;
  }
  // Match reaches never shrink from one position to the next, so those that
  // fall short of i are at the front.
  while (e->queueEnd != e->queueFirst) {
    uint32_t front = e->queue[e->queueFirst % kQueueSize];
    if (front + e->longest[front] >= i) break;
    ++e->queueFirst;
  }
  uint32_t best = e->cost[i - 1] + kLiteralBits;
  uint8_t edge = 1;
  if (e->queueEnd != e->queueFirst) {
    uint32_t front = e->queue[e->queueFirst % kQueueSize];
    if (e->cost[front] + kMatchBits < best) {
      best = e->cost[front] + kMatchBits;
      edge = static_cast<uint8_t>(i - front);
    }
  }
  e->cost[i] = best;
  e->pred[i] = edge;
}

// The latest position that every back-pointer chain from `first` to `last`
// (relative indexes) passes through.
uint32_t MeetingPoint(const Encoder* e, uint32_t first, uint32_t last) {
  uint32_t meet = last;
  for (uint32_t f = first; f < last && meet > 0; ++f) {
    uint32_t u = meet;
    uint32_t v = f;
    while (u != v) {
      if (u > v)
        u -= e->pred[u];
      else
        v -= e->pred[v];
    }
    meet = u;
  }
  return meet;
}

// Relative position i, a multiple of checkEvery, is final: writes out what
// every parse through it shares. Any later item starts at one of the 18
// positions up to i.
void CommitDecided(Encoder* e, uint32_t i) {
  uint32_t meet = MeetingPoint(e, i - (kMaxMatch - 1), i);
  if (meet > 0) {
    Commit(e, meet, i);
  } else if (i >= e->pendingMost) {
    // No decided prefix in sight: make i the start of the rest.
    Commit(e, i, i);
    e->queueFirst = e->queueEnd = 0;
    ++e->forcedCuts;
  }
}

// Reads more of the source behind bufferEnd.
void Refill(Encoder* e) {
  uint32_t used = static_cast<uint32_t>(e->bufferEnd - e->bufferStart);
  if (kBufferSize - used < kReadChunk) {
    // Drop what lies more than a window before the undecided part; the
    // buffer then starts at virtual position base, 4096 before real base.
    uint32_t drop = static_cast<uint32_t>(e->base - e->bufferStart);
    memmove(e->buffer, e->buffer + drop, used - drop);
    e->bufferStart = e->base;
    used -= drop;
  }
  uint32_t room = kBufferSize - used;
  if (room > kReadChunk) room = kReadChunk;
  uint32_t got = 0;
  if (!e->source->read(e->source->context, e->buffer + used, room, &got)) {
    e->readFailed = true;
    e->sourceDone = true;
    return;
  }
  if (got == 0) {
    e->sourceDone = true;
    return;
  }
  e->readTotal += got;
  if (e->readTotal > e->length) {
    e->tooLong = true;
    e->sourceDone = true;
    return;
  }
  e->bufferEnd += got;
}

// The bulk of the input, in runs: the real positions from `at` up to the
// next test for a decided prefix, while each has all of its 18 bytes in the
// buffer. The matches of the whole run are found first and then costed, which
// keeps each loop small; the result is the same as position by position.
// Returns the first position not handled, `at` itself when no run starts
// there (the start of the input, a root sweep, the last bytes).
uint64_t EncodeRun(Encoder* e, uint64_t at) {
  while (!e->sourceDone && e->bufferEnd - at < kMaxMatch + kCheckEvery)
    Refill(e);
  if (at < kWindow || at % kRootSweepEvery == 0 ||
      e->bufferEnd - at < kMaxMatch)
    return at;
  uint32_t first = static_cast<uint32_t>(at - kWindow - e->base);
  if (first == 0) return at;
  uint32_t last = ((first - 1) | (e->checkEvery - 1)) + 1;
  uint64_t count = last - first + 1;
  uint64_t full = e->bufferEnd - at - (kMaxMatch - 1);
  uint64_t toSweep = kRootSweepEvery - at % kRootSweepEvery;
  if (count > full) count = full;
  if (count > toSweep) count = toSweep;
  uint32_t end = first + static_cast<uint32_t>(count);
  for (uint32_t i = first; i < end; ++i) {
    uint32_t matchDistance = 0;
    uint32_t match =
        InsertAndMatch(e, at + (i - first), kMaxMatch, &matchDistance);
    e->longest[i] = static_cast<uint8_t>(match);
    e->distance[i] = static_cast<uint16_t>(matchDistance);
  }
  for (uint32_t i = first; i < end; ++i) CostPosition(e, i);
  if (end - 1 == last) CommitDecided(e, last);
  return at + count;
}

}  // namespace

SzddStatus EncodeSzdd(const SzddSource& source, const SzddSink& sink,
                      uint32_t length, uint8_t nameChar,
                      SzddEncodeStats* stats) {
  return EncodeSzddWithBounds(source, sink, length, nameChar, kCheckEvery,
                              kPendingMost, stats);
}

SzddStatus EncodeSzddWithBounds(const SzddSource& source, const SzddSink& sink,
                                uint32_t length, uint8_t nameChar,
                                uint32_t checkEvery, uint32_t pendingMost,
                                SzddEncodeStats* stats) {
  if (checkEvery < 32 || checkEvery > kCheckEvery ||
      (checkEvery & (checkEvery - 1)) != 0 || pendingMost > kPendingMost ||
      pendingMost < checkEvery || pendingMost % checkEvery != 0)
    return SzddStatus::kNoMemory;
  Encoder* e = new (std::nothrow) Encoder;
  if (e == nullptr) return SzddStatus::kNoMemory;
  e->checkEvery = checkEvery;
  e->pendingMost = pendingMost;
  e->source = &source;
  e->sink = &sink;
  e->length = length;
  const uint64_t first = kWindow - kMaxMatch;
  for (uint32_t& h : e->head) h = static_cast<uint32_t>(first) - kNoNodeAge;
  memset(e->buffer, kSzddRingFill, kWindow);
  e->bufferEnd = kWindow;

  uint8_t header[kSzddHeaderSize];
  memcpy(header, kSzddSignature, sizeof kSzddSignature);
  header[kSzddModeOffset] = kSzddModeA;
  header[kSzddNameCharOffset] = nameChar;
  for (int k = 0; k < 4; ++k)
    header[kSzddLengthOffset + k] = static_cast<uint8_t>(length >> (8 * k));
  WriteOut(e, header, sizeof header);

  e->cost[0] = 0;
  // The virtual positions before kWindow - kMaxMatch all hold the same 18
  // spaces as that one, which replaces them in the tree: start there.
  for (uint64_t at = first;; ++at) {
    at = EncodeRun(e, at);
    if (at % kRootSweepEvery == 0) {
      uint32_t now = static_cast<uint32_t>(at);
      for (uint32_t& h : e->head)
        if (now - h > kWindow) h = now - kNoNodeAge;
    }
    while (!e->sourceDone && e->bufferEnd - at < kMaxMatch) Refill(e);
    if (at >= kWindow) {
      uint32_t i = static_cast<uint32_t>(at - kWindow - e->base);
      if (i > 0) CostPosition(e, i);
      // Position i is final; any later item starts at one of the 18
      // positions up to it.
      if (i > 0 && (i & (e->checkEvery - 1)) == 0) CommitDecided(e, i);
    }
    if (at >= e->bufferEnd) break;
    uint64_t ahead = e->bufferEnd - at;
    uint32_t limit =
        ahead < kMaxMatch ? static_cast<uint32_t>(ahead) : kMaxMatch;
    uint32_t matchDistance = 0;
    uint32_t match = 0;
    if (limit >= kSzddMinMatch)
      match = InsertAndMatch(e, at, limit, &matchDistance);
    if (at < kWindow) continue;  // one of the virtual spaces
    uint32_t i = static_cast<uint32_t>(at - kWindow - e->base);
    e->longest[i] = static_cast<uint8_t>(match);
    e->distance[i] = static_cast<uint16_t>(matchDistance);
  }
  if (!e->readFailed && !e->tooLong) {
    uint32_t end = static_cast<uint32_t>(e->readTotal - e->base);
    Commit(e, end, end);
    FlushGroup(e);
    if (!e->writeFailed && e->outputUsed > 0 &&
        !e->sink->write(e->sink->context, e->output, e->outputUsed))
      e->writeFailed = true;
  }

  SzddStatus status = SzddStatus::kOk;
  if (e->readFailed)
    status = SzddStatus::kReadError;
  else if (e->tooLong || e->readTotal != e->length)
    status = SzddStatus::kLengthChanged;
  else if (e->writeFailed)
    status = SzddStatus::kWriteError;
  if (stats != nullptr) {
    stats->inputBytes = e->readTotal;
    stats->outputBytes = e->outputTotal;
    stats->forcedCuts = e->forcedCuts;
  }
  delete e;
  return status;
}
