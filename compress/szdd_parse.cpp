#include "compress/szdd_parse.h"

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
  uint8_t step[kPendingMost + 1];   // chosen edge out of it
  uint8_t literal[kPendingMost + 1];
  uint8_t longest[kPendingMost + 1];
  uint16_t distance[kPendingMost + 1];
  // Positions a match can still start from, for the position being costed:
  // oldest first, costs strictly rising (a later position that is no dearer
  // reaches at least as far, so it replaces earlier ones).
  CostQueue queue;
  // While the costs are taken over from a block costed on its own (see
  // FeedParseWithCosts): what to add to them, and that the queue is not kept.
  bool adopted = false;
  uint32_t adoptedOffset = 0;
  bool queueStale = false;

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

// Writes the items of the chosen steps from relative position 0 up to `to`,
// straight into their groups in the output; without branches on the kind of
// item, which cannot be foreseen.
void EmitItems(SzddParse* p, uint32_t to) {
  uint8_t* const output = p->output;
  uint32_t used = p->outputUsed;
  uint32_t groupAt = p->groupAt;
  uint32_t items = p->groupItems;
  const uint32_t ringBase = static_cast<uint32_t>(kSzddRingStart + p->base);
  for (uint32_t q = 0; q < to;) {
    if (items == 0) {
      // Room for a whole group and one byte written past it.
      if (used + 2 + 2 * 8 > kOutputSize) {
        p->outputUsed = used;
        FlushOutput(p);
        used = 0;
      }
      groupAt = used;
      output[used++] = 0;
    }
    uint32_t count = p->step[q];
    uint32_t isLiteral = count == 1;
    uint32_t ring = (ringBase + q - p->distance[q]) % kSzddRingSize;
    output[used] =
        isLiteral ? p->literal[q] : static_cast<uint8_t>(ring & 0xFF);
    // For a literal this byte is overwritten by the next item or left out.
    output[used + 1] = static_cast<uint8_t>((ring >> 4 & 0xF0) |
                                            ((count - kSzddMinMatch) & 0x0F));
    output[groupAt] |= static_cast<uint8_t>(isLiteral << items);
    used += 2 - isLiteral;
    items = (items + 1) & 7;
    q += count;
  }
  p->outputUsed = used;
  p->groupAt = groupAt;
  p->groupItems = items;
}

// Writes the parse from base to the undecided position `to` (relative), then
// makes `to` the new base. `last` is the highest relative index in use.
void Commit(SzddParse* p, uint32_t to, uint32_t last) {
  for (uint32_t q = to; q > 0; q -= p->pred[q])
    p->step[q - p->pred[q]] = p->pred[q];
  EmitItems(p, to);

  uint32_t keep = last - to + 1;
  uint32_t offset = p->cost[to];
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

// The cheapest way to reach position i > 0, from the final costs before it:
// a literal from i - 1, or a match from the cheapest queued position that
// reaches i. Ties go to the later predecessor, which makes the chains meet
// early. The result depends only on the costs of the 18 positions before i
// (up to a common offset) and their matches: the queue holds nothing else.
inline void CostPosition(uint32_t* cost, uint8_t* pred, const uint8_t* longest,
                         CostQueue* queue, uint32_t i) {
  if (i >= kSzddMinMatch && longest[i - kSzddMinMatch] >= kSzddMinMatch) {
    uint32_t q = i - kSzddMinMatch;
    while (queue->end != queue->first &&
           cost[queue->at[(queue->end - 1) % kQueueSize]] >= cost[q])
      --queue->end;
    queue->at[queue->end++ % kQueueSize] = q;
  }
  // Match reaches never shrink from one position to the next, so those that
  // fall short of i are at the front.
  while (queue->end != queue->first) {
    uint32_t front = queue->at[queue->first % kQueueSize];
    if (front + longest[front] >= i) break;
    ++queue->first;
  }
  uint32_t best = cost[i - 1] + kLiteralBits;
  uint8_t edge = 1;
  if (queue->end != queue->first) {
    uint32_t front = queue->at[queue->first % kQueueSize];
    if (cost[front] + kMatchBits < best) {
      best = cost[front] + kMatchBits;
      edge = static_cast<uint8_t>(i - front);
    }
  }
  cost[i] = best;
  pred[i] = edge;
}

// The queue as CostPosition leaves it after position i - 1, from the costs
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

void CostParsePosition(SzddParse* p, uint32_t i) {
  if (p->queueStale) RebuildQueue(p, i);
  CostPosition(p->cost, p->pred, p->longest, &p->queue, i);
}

// The latest position that every back-pointer chain from `first` to `last`
// (relative indexes) passes through.
uint32_t MeetingPoint(const SzddParse* p, uint32_t first, uint32_t last) {
  uint32_t meet = last;
  for (uint32_t f = first; f < last && meet > 0; ++f) {
    uint32_t u = meet;
    uint32_t v = f;
    while (u != v) {
      if (u > v)
        u -= p->pred[u];
      else
        v -= p->pred[v];
    }
    meet = u;
  }
  return meet;
}

// Relative position i, a multiple of checkEvery, is final: writes out what
// every parse through it shares. Any later item starts at one of the 18
// positions up to i.
void CommitDecided(SzddParse* p, uint32_t i) {
  uint32_t meet = MeetingPoint(p, i - (kMaxMatch - 1), i);
  if (meet > 0) {
    Commit(p, meet, i);
  } else if (i >= p->pendingMost) {
    // No decided prefix in sight: make i the start of the rest. Costs of a
    // block costed on its own no longer fit from here.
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
  FeedParseWithCosts(p, bytes, longest, distance, nullptr, nullptr, count);
}

void CostBlockAlone(const uint8_t* longest, uint32_t count, uint32_t* cost,
                    uint8_t* pred) {
  if (count == 0) return;
  CostQueue queue;
  cost[0] = 0;
  pred[0] = 0;
  for (uint32_t i = 1; i < count; ++i)
    CostPosition(cost, pred, longest, &queue, i);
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

void FeedParseWithCosts(SzddParse* p, const uint8_t* bytes,
                        const uint8_t* longest, const uint16_t* distance,
                        const uint32_t* blockCost, const uint8_t* blockPred,
                        uint32_t count) {
  // The block's own costs begin at its first position, so they fit only once
  // the parse's costs agree with them.
  if (p->adopted) {
    p->adopted = false;
    p->queueStale = true;
  }
  uint32_t k = 0;  // index in the block
  while (count > 0) {
    // Up to the next test for a decided prefix: every multiple of
    // checkEvery after base.
    uint32_t first = static_cast<uint32_t>(p->fed - p->base);
    uint32_t last = ((first == 0 ? 0 : first - 1) | (p->checkEvery - 1)) + 1;
    uint32_t n = last - first + 1;
    if (n > count) n = count;
    memcpy(p->literal + first, bytes, n);
    memcpy(p->longest + first, longest, n);
    memcpy(p->distance + first, distance, n * sizeof distance[0]);
    uint32_t i = first;
    const uint32_t end = first + n;
    for (; i < end && !p->adopted; ++i, ++k) {
      if (i > 0) CostParsePosition(p, i);
      if (blockCost != nullptr && k >= kMaxMatch && i >= kMaxMatch &&
          k % 16 == 0 && CostsAgree(p, i, blockCost, k)) {
        p->adopted = true;
        p->adoptedOffset = p->cost[i] - blockCost[k];
      }
    }
    if (p->adopted) {
      for (; i < end; ++i, ++k) {
        p->cost[i] = blockCost[k] + p->adoptedOffset;
        p->pred[i] = blockPred[k];
      }
    }
    p->fed += n;
    bytes += n;
    longest += n;
    distance += n;
    count -= n;
    if (end - 1 == last) CommitDecided(p, last);
  }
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
    CostParsePosition(p, end);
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
