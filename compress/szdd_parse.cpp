#include "compress/szdd_parse.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

struct CostQueue {
  uint32_t at[32];  // power of two, more than 18
  uint32_t first = 0;
  uint32_t end = 0;
};

constexpr uint32_t kMaxMatch = kSzddMaxMatch;
constexpr uint32_t kLiteralBits = 9;
constexpr uint32_t kMatchBits = 17;
// The largest streaming bounds (those of EncodeSzdd).
constexpr uint32_t kPendingMost = 1 << 17;
constexpr uint32_t kQueueSize = 32;
constexpr uint32_t kOutputSize = 1 << 16;

}  // namespace

struct SzddParse {
  // Per undecided position, index relative to `base` (real positions), up to
  // the position being fed (`fed`).
  uint64_t base = 0;
  uint64_t fed = 0;
  uint32_t cost[kPendingMost + 1];  // bits from base
  uint8_t pred[kPendingMost + 1];   // length of the edge into it
  uint8_t literal[kPendingMost + 1];
  uint8_t longest[kPendingMost + 1];
  uint16_t distance[kPendingMost + 1];
  // The items of a chain being written, last first: the two bytes of each
  // (the second unused for a literal) and above them whether it is a
  // literal.
  uint32_t chainItem[kPendingMost + 1];
  // Positions a match can still start from, for the position being costed:
  // oldest first, costs strictly rising (a later position that is no dearer
  // reaches at least as far, so it replaces earlier ones).
  CostQueue queue;
  // While the costs are taken over from a block costed on its own (see
  // FeedParseWithCosts): what to add to them, and that the queue is not kept.
  bool adopted = false;
  uint32_t adoptedOffset = 0;
  bool queueStale = false;
  // Items are written up to real position `emitted` (at or after base).
  uint64_t emitted = 0;
  // The block being fed with its own costs and its path, while the parse
  // follows the path (onPath): the block's first real position, the block
  // index the costs agreed at, and the path's last node at or before it (its
  // index among the nodes and its position). Real positions from holeFrom to
  // holeTo keep only their back-pointers in the arrays above; the rest is
  // read from the block when needed.
  struct {
    const uint8_t* bytes;
    const uint8_t* longest;
    const uint16_t* distance;
    const uint32_t* cost;
    const SzddBlockPath* path;
    uint64_t start;
    uint32_t agreedAt;
    uint32_t pathFrom;
    uint32_t pathFromAt;
  } block = {};
  bool onPath = false;
  uint64_t holeFrom = 0;
  uint64_t holeTo = 0;

  // Output: the bytes waiting for the sink, the group being filled among
  // them (at groupAt, groupItems of its eight items written).
  uint8_t output[kOutputSize];
  uint32_t outputUsed = 0;
  uint32_t groupAt = 0;
  uint32_t groupItems = 0;
  uint64_t outputFlushed = 0;
  bool writeFailed = false;
  SzddSink sink;

  uint32_t forcedCuts = 0;
  uint32_t checkEvery = 0;
  uint32_t pendingMost = 0;
};

namespace {

void FlushOutput(SzddParse* p) {
  if (!p->writeFailed && p->outputUsed > 0 &&
      !p->sink.write(p->sink.context, p->output, p->outputUsed))
    p->writeFailed = true;
  p->outputFlushed += p->outputUsed;
  p->outputUsed = 0;
}

// Writes `count` items made by EmitChain, last first, straight into their
// groups in the output; without branches on the kind of item, which cannot
// be foreseen.
void EmitChainItems(SzddParse* p, const uint32_t* item, uint32_t count) {
  uint8_t* const output = p->output;
  uint32_t used = p->outputUsed;
  uint32_t groupAt = p->groupAt;
  uint32_t items = p->groupItems;
  // The group's flags are gathered here and stored once it is whole, or
  // when the call ends: not updated in the output item by item, each update
  // waiting for the last.
  uint32_t flags = items != 0 ? output[groupAt] : 0;
  for (uint32_t t = count; t-- > 0;) {
    if (items == 0) {
      // Room for a whole group and one byte written past it.
      if (used + 2 + 2 * 8 > kOutputSize) {
        p->outputUsed = used;
        FlushOutput(p);
        used = 0;
      }
      groupAt = used++;
      flags = 0;
    }
    const uint32_t v = item[t];
    const uint32_t isLiteral = v >> 16;
    // For a literal the second byte is overwritten by the next item or left
    // out.
    output[used] = static_cast<uint8_t>(v);
    output[used + 1] = static_cast<uint8_t>(v >> 8);
    flags |= isLiteral << items;
    used += 2 - isLiteral;
    items = (items + 1) & 7;
    if (items == 0) output[groupAt] = static_cast<uint8_t>(flags);
  }
  if (items != 0) output[groupAt] = static_cast<uint8_t>(flags);
  p->outputUsed = used;
  p->groupAt = groupAt;
  p->groupItems = items;
}

// Without a library call on processors without a population count.
inline uint32_t CountBits(uint64_t x) {
  x -= x >> 1 & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + (x >> 2 & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<uint32_t>((x * 0x0101010101010101u) >> 56);
}

// Writes the items [first, end) of a block path into their groups:
// whole groups at once, the flag byte from the literal bits and the items'
// bytes copied in one piece.
void EmitPathItems(SzddParse* p, const SzddBlockPath* path, uint32_t first,
                   uint32_t end) {
  uint8_t* const output = p->output;
  uint32_t used = p->outputUsed;
  uint32_t groupAt = p->groupAt;
  uint32_t items = p->groupItems;
  const uint64_t* literals = path->literals;
  const uint64_t below = (uint64_t{1} << (first & 63)) - 1;
  const uint8_t* from = path->bytes + path->byteAt[first >> 6] +
                        2 * (first & 63) -
                        CountBits(literals[first >> 6] & below);
  uint32_t t = first;
  for (;;) {
    if (items == 0 && end - t >= 8) {
      if (used + 1 + 16 > kOutputSize) {
        p->outputUsed = used;
        FlushOutput(p);
        used = 0;
      }
      uint32_t shift = t & 63;
      uint64_t bits = literals[t >> 6] >> shift;
      if (shift > 56) bits |= literals[(t >> 6) + 1] << (64 - shift);
      uint32_t flags = static_cast<uint32_t>(bits & 0xFF);
      uint32_t size = 16 - CountBits(flags);
      output[used] = static_cast<uint8_t>(flags);
      memcpy(output + used + 1, from, 16);
      used += 1 + size;
      from += size;
      t += 8;
      continue;
    }
    if (t == end) break;
    if (items == 0) {
      if (used + 2 + 2 * 8 > kOutputSize) {
        p->outputUsed = used;
        FlushOutput(p);
        used = 0;
      }
      groupAt = used;
      output[used++] = 0;
    }
    uint32_t isLiteral =
        static_cast<uint32_t>(literals[t >> 6] >> (t & 63) & 1);
    output[used] = from[0];
    output[used + 1] = from[1];
    output[groupAt] |= static_cast<uint8_t>(isLiteral << items);
    used += 2 - isLiteral;
    from += 2 - isLiteral;
    items = (items + 1) & 7;
    ++t;
  }
  p->outputUsed = used;
  p->groupAt = groupAt;
  p->groupItems = items;
}

// The index among the path's nodes of node k.
inline uint32_t NodeIndex(const SzddBlockPath* path, uint32_t k) {
  const uint64_t below = (uint64_t{1} << (k & 63)) - 1;
  return path->nodesBefore[k >> 6] + CountBits(path->nodes[k >> 6] & below);
}

// Writes the chain that ends at relative `to` back to relative `from`, which
// it passes through.
// The items are made while walking back, whose steps depend on each other,
// and written in order afterwards.
void EmitChain(SzddParse* p, uint32_t from, uint32_t to) {
  uint32_t* const item = p->chainItem;
  const uint32_t ringBase = static_cast<uint32_t>(kSzddRingStart + p->base);
  uint32_t count = 0;
  for (uint32_t q = to; q > from;) {
    const uint32_t length = p->pred[q];
    q -= length;
    const uint32_t isLiteral = length == 1;
    const uint32_t ring = (ringBase + q - p->distance[q]) % kSzddRingSize;
    // Both read and one kept by a mask: a branch on the kind of item
    // would go wrong every few items.
    const uint32_t literalMask = 0u - isLiteral;
    const uint32_t first =
        (p->literal[q] & literalMask) | (ring & 0xFF & ~literalMask);
    const uint32_t second =
        (ring >> 4 & 0xF0) | ((length - kSzddMinMatch) & 0x0F);
    item[count++] = first | second << 8 | isLiteral << 16;
  }
  EmitChainItems(p, item, count);
}

// Writes the items up to real position `to`, which the path of every later
// position passes through. Within a block's path it takes the path's items.
void EmitTo(SzddParse* p, uint64_t to) {
  if (to <= p->emitted) return;
  const uint32_t from = static_cast<uint32_t>(p->emitted - p->base);
  if (p->onPath && to > p->block.start + p->block.agreedAt &&
      to <= p->block.start + p->block.path->meet) {
    // The path here is the block's back to its node at or before the
    // agreement, and the parse's own before that.
    const SzddBlockPath* path = p->block.path;
    uint32_t first = p->block.pathFrom;
    uint64_t pathStart = p->block.start + p->block.pathFromAt;
    if (p->emitted < pathStart)
      EmitChain(p, from, static_cast<uint32_t>(pathStart - p->base));
    else
      first =
          NodeIndex(path, static_cast<uint32_t>(p->emitted - p->block.start));
    uint32_t end = NodeIndex(path, static_cast<uint32_t>(to - p->block.start));
    EmitPathItems(p, path, first, end);
  } else {
    EmitChain(p, from, static_cast<uint32_t>(to - p->base));
  }
  p->emitted = to;
}

// Copies what the positions in the hole keep in the block into the arrays.
void FillHole(SzddParse* p) {
  uint64_t from = std::max(p->holeFrom, p->base);
  uint64_t to = std::min(p->holeTo, p->fed);
  for (uint64_t at = from; at < to; ++at) {
    uint32_t i = static_cast<uint32_t>(at - p->base);
    uint32_t k = static_cast<uint32_t>(at - p->block.start);
    p->literal[i] = p->block.bytes[k];
    p->longest[i] = p->block.longest[k];
    p->distance[i] = p->block.distance[k];
    p->cost[i] = p->block.cost[k] + p->adoptedOffset;
  }
  p->holeFrom = p->holeTo = 0;
}

// Writes the parse from base to the undecided position `to` (relative), then
// makes `to` the new base. `last` is the highest relative index in use.
void Commit(SzddParse* p, uint32_t to, uint32_t last) {
  const uint64_t toAt = p->base + to;
  EmitTo(p, toAt);

  uint32_t keep = last - to + 1;
  uint32_t offset =
      toAt >= p->holeFrom && toAt < p->holeTo
          ? p->block.cost[toAt - p->block.start] + p->adoptedOffset
          : p->cost[to];
  for (uint32_t k = 0; k < keep; ++k) p->cost[k] = p->cost[to + k] - offset;
  p->adoptedOffset -= offset;
  memmove(p->pred, p->pred + to, keep);
  memmove(p->literal, p->literal + to, keep);
  memmove(p->longest, p->longest + to, keep);
  memmove(p->distance, p->distance + to, keep * sizeof p->distance[0]);
  p->base += to;
  // Queued positions before `to` can serve no later position: every one that
  // still could lies on a chain through `to`.
  CostQueue* queue = &p->queue;
  uint32_t kept = queue->first;
  for (uint32_t q = queue->first; q != queue->end; ++q) {
    uint32_t at = queue->at[q % kQueueSize];
    if (at >= to) queue->at[kept++ % kQueueSize] = at - to;
  }
  queue->end = kept;
}

// The cheapest way to reach each position i from `from` (at least 1) to
// `to`, from the final costs before it: a literal from i - 1, or a match from
// the cheapest queued position that reaches i. Ties go to the later
// predecessor, which makes the chains meet early. The result depends only on
// the costs of the 18 positions before i (up to a common offset) and their
// matches: the queue holds nothing else.
//
// The queue is held in locals for the run, each entry with its cost and its
// reach, so that no step looks anything up through it; the costs of the last
// three positions are carried in registers.
void CostPositions(uint32_t* cost, uint8_t* pred, const uint8_t* longest,
                   CostQueue* queue, uint32_t from, uint32_t to) {
  if (from >= to) return;
  constexpr uint32_t kMask = kQueueSize - 1;
  uint32_t entryCost[kQueueSize];
  uint32_t entryAt[kQueueSize];
  uint32_t entryReach[kQueueSize];
  uint32_t first = queue->first;
  uint32_t end = queue->end;
  for (uint32_t q = first; q != end; ++q) {
    uint32_t at = queue->at[q & kMask];
    entryCost[q & kMask] = cost[at];
    entryAt[q & kMask] = at;
    entryReach[q & kMask] = at + longest[at];
  }
  uint32_t i = from;
  // Costs of i - 1, i - 2 and i - 3 (the last two only once i reaches 3).
  uint32_t back1 = cost[i - 1];
  uint32_t back2 = i >= 2 ? cost[i - 2] : 0;
  uint32_t back3 = i >= 3 ? cost[i - 3] : 0;
  for (; i < to; ++i) {
    if (i >= kSzddMinMatch) {
      const uint32_t q = i - kSzddMinMatch;
      const uint32_t length = longest[q];
      if (length >= kSzddMinMatch) {
        const uint32_t c = back3;
        while (end != first && entryCost[(end - 1) & kMask] >= c) --end;
        entryCost[end & kMask] = c;
        entryAt[end & kMask] = q;
        entryReach[end & kMask] = q + length;
        ++end;
      }
    }
    // Match reaches never shrink from one position to the next, so those
    // that fall short of i are at the front.
    while (end != first && entryReach[first & kMask] < i) ++first;
    uint32_t best = back1 + kLiteralBits;
    uint32_t edge = 1;
    if (end != first) {
      const uint32_t viaMatch = entryCost[first & kMask] + kMatchBits;
      const uint32_t matchEdge = i - entryAt[first & kMask];
      edge = viaMatch < best ? matchEdge : edge;
      best = viaMatch < best ? viaMatch : best;
    }
    cost[i] = best;
    pred[i] = static_cast<uint8_t>(edge);
    back3 = back2;
    back2 = back1;
    back1 = best;
  }
  for (uint32_t q = first; q != end; ++q)
    queue->at[q & kMask] = entryAt[q & kMask];
  queue->first = first;
  queue->end = end;
}

// The queue as CostPositions leaves it after position i - 1, from the costs
// and matches alone: after costs were taken over, none was kept.
void RebuildQueue(SzddParse* p, uint32_t i) {
  CostQueue* queue = &p->queue;
  queue->first = queue->end = 0;
  uint32_t from = i > kMaxMatch + 1 ? i - (kMaxMatch + 1) : 0;
  for (uint32_t q = from; q + kSzddMinMatch + 1 <= i; ++q) {
    if (p->longest[q] < kSzddMinMatch) continue;
    while (queue->end != queue->first &&
           p->cost[queue->at[(queue->end - 1) % kQueueSize]] >= p->cost[q])
      --queue->end;
    queue->at[queue->end++ % kQueueSize] = q;
  }
  while (queue->end != queue->first) {
    uint32_t front = queue->at[queue->first % kQueueSize];
    if (front + p->longest[front] + 1 >= i) break;
    ++queue->first;
  }
  p->queueStale = false;
}

// Costs the relative positions [from, to) of the parse (from at least 1).
void CostParsePositions(SzddParse* p, uint32_t from, uint32_t to) {
  if (from >= to) return;
  if (p->queueStale) RebuildQueue(p, from);
  CostPositions(p->cost, p->pred, p->longest, &p->queue, from, to);
}

// The latest position that every back-pointer chain from `first` to `last`
// passes through.
uint32_t MeetingPoint(const uint8_t* pred, uint32_t first, uint32_t last) {
  uint32_t meet = last;
  for (uint32_t f = first; f < last && meet > 0; ++f) {
    uint32_t u = meet;
    uint32_t v = f;
    while (u != v) {
      if (u > v)
        u -= pred[u];
      else
        v -= pred[v];
    }
    meet = u;
  }
  return meet;
}

// Relative position i, a multiple of checkEvery, is final: writes out what
// every parse through it shares. Any later item starts at one of the 18
// positions up to i.
void CommitDecided(SzddParse* p, uint32_t i) {
  uint32_t meet = MeetingPoint(p->pred, i - (kMaxMatch - 1), i);
  if (meet > 0) {
    Commit(p, meet, i);
  } else if (i >= p->pendingMost) {
    // No decided prefix in sight: make i the start of the rest. Costs of a
    // block costed on its own no longer fit from here, nor does its path.
    FillHole(p);
    p->onPath = false;
    Commit(p, i, i);
    p->queue.first = p->queue.end = 0;
    p->queueStale = false;
    p->adopted = false;
    ++p->forcedCuts;
  }
}

}  // namespace

SzddParse* CreateParse(const SzddSink& sink, uint32_t length, uint8_t nameChar,
                       uint32_t checkEvery, uint32_t pendingMost) {
  SzddParse* p = new (std::nothrow) SzddParse;
  if (p == nullptr) return nullptr;
  p->sink = sink;
  p->checkEvery = checkEvery;
  p->pendingMost = pendingMost;
  p->cost[0] = 0;
  uint8_t header[kSzddHeaderSize];
  memcpy(header, kSzddSignature, sizeof kSzddSignature);
  header[kSzddModeOffset] = kSzddModeA;
  header[kSzddNameCharOffset] = nameChar;
  for (int k = 0; k < 4; ++k)
    header[kSzddLengthOffset + k] = static_cast<uint8_t>(length >> (8 * k));
  memcpy(p->output, header, sizeof header);
  p->outputUsed = sizeof header;
  return p;
}

void DestroyParse(SzddParse* parse) { delete parse; }

void FeedParse(SzddParse* p, const uint8_t* bytes, const uint8_t* longest,
               const uint16_t* distance, uint32_t count) {
  FeedParseWithCosts(p, bytes, longest, distance, nullptr, nullptr, nullptr,
                     count);
}

void CostBlockAlone(const uint8_t* longest, uint32_t count, uint32_t* cost,
                    uint8_t* pred) {
  if (count == 0) return;
  CostQueue queue;
  cost[0] = 0;
  pred[0] = 0;
  CostPositions(cost, pred, longest, &queue, 1, count);
}

void TraceBlockPath(const uint8_t* bytes, const uint16_t* distance,
                    const uint8_t* pred, uint32_t count, uint64_t start,
                    SzddBlockPath* path) {
  path->meet = 0;
  path->items = 0;
  // Any later item starts at one of the last 18 positions.
  if (count < 2 * kMaxMatch) return;
  uint32_t meet = MeetingPoint(pred, count - kMaxMatch, count - 1);
  if (meet == 0) return;
  const uint32_t words = (meet >> 6) + 1;
  uint64_t* nodes = path->nodes;
  memset(nodes, 0, words * sizeof nodes[0]);
  for (uint32_t q = meet; q > 0; q -= pred[q])
    nodes[q >> 6] |= uint64_t{1} << (q & 63);
  nodes[0] |= 1;

  // The items between consecutive nodes, in order.
  uint8_t* out = path->bytes;
  const uint32_t ringBase = static_cast<uint32_t>(kSzddRingStart + start);
  uint64_t bits = 0;
  uint32_t t = 0;  // items so far
  uint32_t q = 0;  // the node the next item starts at
  for (uint32_t j = 0; j < words; ++j) {
    path->nodesBefore[j] = t + (j > 0);
    uint64_t w = nodes[j] & (j == 0 ? ~uint64_t{1} : ~uint64_t{0});
    for (; w != 0; w &= w - 1) {
      uint32_t next = 64 * j + static_cast<uint32_t>(__builtin_ctzll(w));
      if ((t & 63) == 0)
        path->byteAt[t >> 6] = static_cast<uint32_t>(out - path->bytes);
      uint32_t length = next - q;
      uint32_t isLiteral = length == 1;
      uint32_t ring = (ringBase + q - distance[q]) % kSzddRingSize;
      out[0] = isLiteral ? bytes[q] : static_cast<uint8_t>(ring & 0xFF);
      out[1] = static_cast<uint8_t>((ring >> 4 & 0xF0) |
                                    ((length - kSzddMinMatch) & 0x0F));
      out += 2 - isLiteral;
      bits |= uint64_t{isLiteral} << (t & 63);
      if ((t & 63) == 63) {
        path->literals[t >> 6] = bits;
        bits = 0;
      }
      ++t;
      q = next;
    }
  }
  const uint32_t items = t;
  path->literals[items >> 6] = bits;
  path->literals[(items >> 6) + 1] = 0;
  path->meet = meet;
  path->items = items;
}

namespace {

// The parse's costs of the 18 positions up to i and the block's up to k
// differ by one offset: from here on both give the same costs and edges.
bool CostsAgree(const SzddParse* p, uint32_t i, const uint32_t* blockCost,
                uint32_t k) {
  for (uint32_t d = 1; d < kMaxMatch; ++d)
    if (p->cost[i] - p->cost[i - d] != blockCost[k] - blockCost[k - d])
      return false;
  return true;
}

}  // namespace

namespace {

// The costs agreed at block index k: from here on the parse follows the
// block's path if it has one that goes on past k. The positions up to the
// end of the path's stretch, bar the last ones the next block's costs and
// the end of the input look back on, keep only their back-pointers. Returns
// the block index where the positions are kept whole again.
uint32_t FollowPath(SzddParse* p, uint32_t k, uint32_t count) {
  const SzddBlockPath* path = p->block.path;
  if (path == nullptr || path->meet <= k) return k + 1;
  // The last node at or before k; position 0 is one.
  const uint64_t* nodes = path->nodes;
  uint32_t j = k >> 6;
  uint64_t w = nodes[j] & (~uint64_t{0} >> (63 - (k & 63)));
  while (w == 0) w = nodes[--j];
  uint32_t at = 64 * j + 63 - static_cast<uint32_t>(__builtin_clzll(w));
  p->block.agreedAt = k;
  p->block.pathFrom = NodeIndex(path, at);
  p->block.pathFromAt = at;
  p->onPath = true;
  uint32_t whole = std::min(path->meet, count - (kMaxMatch + 1));
  if (whole <= k + 1) return k + 1;
  p->holeFrom = p->block.start + k + 1;
  p->holeTo = p->block.start + whole;
  return whole;
}

}  // namespace

void FeedParseWithCosts(SzddParse* p, const uint8_t* bytes,
                        const uint8_t* longest, const uint16_t* distance,
                        const uint32_t* blockCost, const uint8_t* blockPred,
                        const SzddBlockPath* blockPath, uint32_t count) {
  // The block's own costs begin at its first position, so they fit only once
  // the parse's costs agree with them.
  if (p->adopted) {
    p->adopted = false;
    p->queueStale = true;
  }
  p->block = {bytes, longest, distance, blockCost, blockPath, p->fed, 0, 0, 0};
  uint32_t whole = 0;  // block index where the hole ends
  uint32_t k = 0;      // index in the block
  while (k < count) {
    // Up to the next test for a decided prefix: every multiple of
    // checkEvery after base.
    uint32_t first = static_cast<uint32_t>(p->fed - p->base);
    uint32_t last = ((first == 0 ? 0 : first - 1) | (p->checkEvery - 1)) + 1;
    uint32_t n = last - first + 1;
    if (n > count - k) n = count - k;
    uint32_t i = first;
    const uint32_t end = first + n;
    if (!p->adopted) {
      memcpy(p->literal + first, bytes + k, n);
      memcpy(p->longest + first, longest + k, n);
      memcpy(p->distance + first, distance + k, n * sizeof distance[0]);
      if (blockCost == nullptr) {
        CostParsePositions(p, std::max(i, 1u), end);
        k += end - i;
        i = end;
      }
      // With the block's costs, they are compared every 16 block indices
      // from the 18th on, once the parse has 18 positions as well.
      while (i < end && !p->adopted) {
        uint32_t check = std::max(k, kMaxMatch);
        if (i < kMaxMatch) check = std::max(check, k + (kMaxMatch - i));
        check = (check + 15) & ~15u;
        uint32_t stop = std::min(end, i + (check - k) + 1);
        CostParsePositions(p, std::max(i, 1u), stop);
        k += stop - i;
        i = stop;
        if (k - 1 == check && CostsAgree(p, i - 1, blockCost, k - 1)) {
          p->adopted = true;
          p->adoptedOffset = p->cost[i - 1] - blockCost[k - 1];
          whole = FollowPath(p, k - 1, count);
        }
      }
    } else {
      uint32_t hole = whole > k ? std::min(whole - k, end - i) : 0;
      memcpy(p->pred + i, blockPred + k, hole);
      i += hole;
      k += hole;
      memcpy(p->literal + i, bytes + k, end - i);
      memcpy(p->longest + i, longest + k, end - i);
      memcpy(p->distance + i, distance + k, (end - i) * sizeof distance[0]);
    }
    if (p->adopted) {
      for (; i < end; ++i, ++k) {
        p->cost[i] = blockCost[k] + p->adoptedOffset;
        p->pred[i] = blockPred[k];
      }
    }
    p->fed += n;
    if (end - 1 == last) CommitDecided(p, last);
  }
  // Every later path passes through the path's end: its items can go out.
  if (p->onPath) EmitTo(p, p->block.start + p->block.path->meet);
  p->onPath = false;
  p->holeFrom = p->holeTo = 0;
}

int FinishParse(SzddParse* p) {
  // The end of the input is one position more: the end of the path.
  uint32_t end = static_cast<uint32_t>(p->fed - p->base);
  if (p->adopted) {
    p->adopted = false;
    p->queueStale = true;
  }
  if (end > 0) {
    p->longest[end] = 0;
    CostParsePositions(p, end, end + 1);
    if ((end & (p->checkEvery - 1)) == 0) {
      CommitDecided(p, end);
      end = static_cast<uint32_t>(p->fed - p->base);
    }
  }
  Commit(p, end, end);
  FlushOutput(p);
  return p->writeFailed ? 0 : 1;
}

uint64_t ParseOutputBytes(const SzddParse* parse) {
  return parse->outputFlushed + parse->outputUsed;
}

uint32_t ParseForcedCuts(const SzddParse* parse) { return parse->forcedCuts; }
