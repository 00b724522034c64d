// The shortest-path parse of the SZDD encoder and the writing of its items.
//
// A literal costs 9 bits and a match 17 whatever its length and position, so
// the smallest output is a shortest path: from each position an edge of
// length 1 (a literal) and edges of every length from 3 up to the longest
// match there. The parse runs forward with back-pointers and writes out a
// prefix as soon as the back-pointer chains of all positions a later item can
// start from have met: from then on every optimal parse of the whole input
// shares that prefix, so the output is the whole-input optimum while only
// the undecided stretch is held in memory.
#pragma once

#include <cstdint>

#include "compress/szdd_format.h"

struct SzddParse;

// A parse that writes to sink; the header is written first. checkEvery and
// pendingMost are the streaming bounds of EncodeSzddWithBounds. Null without
// memory.
SzddParse* CreateParse(const SzddSink& sink, uint32_t length, uint8_t nameChar,
                       uint32_t checkEvery, uint32_t pendingMost);
void DestroyParse(SzddParse* parse);

// The next `count` real positions in order: for each its byte, the longest
// match there and its distance.
void FeedParse(SzddParse* parse, const uint8_t* bytes, const uint8_t* longest,
               const uint16_t* distance, uint32_t count);

// The costs and back-pointers of a block's `count` positions on their own,
// as if the input began at its first position; any thread may compute them.
void CostBlockAlone(const uint8_t* longest, uint32_t count, uint32_t* cost,
                    uint8_t* pred);

// A block's path on its own costs, traced back from `meet`, where the
// back-pointer chains of its last 18 positions meet, to its first position;
// its items already in their output bytes. Once the parse's costs agree with
// the block's, every later back-pointer is the block's, so the whole input's
// path runs through `meet` and follows this one back to the agreement.
struct SzddBlockPath {
  uint32_t meet;  // 0: none (the block is too short, or the chains never met)
  uint32_t items;
  uint64_t* nodes;  // bit k of the set: position k is on the path (0 and meet)
  uint32_t* nodesBefore;  // nodes before position 64 * j
  uint8_t* bytes;  // per item one byte (a literal) or two (a match); 16 spare
  uint64_t* literals;  // bit t of the set: item t is a literal; 1 spare
  uint32_t* byteAt;    // offset in bytes of item 64 * j
};

// Room that a path of a block of `size` positions needs: a byte per position
// at most (a match covers three or more), and the sets and counts in words.
inline uint32_t BlockPathBytes(uint32_t size) { return size + 16; }
inline uint32_t BlockPathWords(uint32_t size) { return size / 64 + 2; }

// Traces the path of a block costed by CostBlockAlone; `bytes` and `distance`
// are its positions' bytes and match distances, `start` the real position of
// its first. Any thread may run it.
void TraceBlockPath(const uint8_t* bytes, const uint16_t* distance,
                    const uint8_t* pred, uint32_t count, uint64_t start,
                    SzddBlockPath* path);

// FeedParse for a block whose costs were computed on their own: the parse
// costs the block's first positions itself, until its costs and the block's
// agree (they differ only by an offset over 18 positions, typically within a
// few dozen), and takes the block's over from there, which is exact: a cost
// depends only on the 18 before it. With the block's path (may be null) the
// parse then keeps only the back-pointers of the positions in between and
// writes their items from the path. The result is that of FeedParse. The
// block's arrays are read until the call returns.
void FeedParseWithCosts(SzddParse* parse, const uint8_t* bytes,
                        const uint8_t* longest, const uint16_t* distance,
                        const uint32_t* blockCost, const uint8_t* blockPred,
                        const SzddBlockPath* blockPath, uint32_t count);

// After the last position: writes the rest. 1 when every write succeeded.
int FinishParse(SzddParse* parse);

uint64_t ParseOutputBytes(const SzddParse* parse);
uint32_t ParseForcedCuts(const SzddParse* parse);
