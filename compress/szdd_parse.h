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

// FeedParse for a block whose costs were computed on their own: the parse
// costs the block's first positions itself, until its costs and the block's
// agree (they differ only by an offset over 18 positions, typically within a
// few dozen), and takes the block's over from there, which is exact: a cost
// depends only on the 18 before it. The result is that of FeedParse.
void FeedParseWithCosts(SzddParse* parse, const uint8_t* bytes,
                        const uint8_t* longest, const uint16_t* distance,
                        const uint32_t* blockCost, const uint8_t* blockPred,
                        uint32_t count);

// After the last position: writes the rest. 1 when every write succeeded.
int FinishParse(SzddParse* parse);

uint64_t ParseOutputBytes(const SzddParse* parse);
uint32_t ParseForcedCuts(const SzddParse* parse);
