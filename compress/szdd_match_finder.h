// The exact longest-match finder of the SZDD encoder: for every position of
// the stream, the longest match (up to 18 bytes) within the 4096 bytes
// before it, and its distance.
//
// Positions are virtual: 4096 spaces (the ring's initial contents) come
// before the input, so real position p is virtual position p + 4096 and
// matches into the untouched ring come for free.
//
// The finder keeps one binary search tree of the window's strings per hash of
// three bytes, newer nodes always above older ones, and a string equal to a
// newer one in all 18 bytes leaves the tree. The window's part of each tree
// is therefore fixed by the window's bytes alone, whatever came before: a
// fresh finder that inserts the 4096 positions before a block finds exactly
// the matches, with the same distances, that a finder run from the start of
// the stream finds there. That is what lets blocks be matched on their own.
#pragma once

#include <cstdint>

#include "compress/szdd_format.h"

constexpr uint32_t kSzddWindow = kSzddRingSize;

struct SzddMatchFinder;

// A finder with empty trees; null without memory.
SzddMatchFinder* CreateMatchFinder();
void DestroyMatchFinder(SzddMatchFinder* finder);

// `count` finders in one allocation, for threads that each take one: their
// trees are not emptied yet (ResetMatchFinder, on the thread that uses it,
// does that). Null without memory; released together.
SzddMatchFinder* CreateMatchFinders(uint32_t count);
SzddMatchFinder* NthMatchFinder(SzddMatchFinder* finders, uint32_t k);
void DestroyMatchFinders(SzddMatchFinder* finders);

// Bytes of the virtual stream: bytes[0] is virtual position `start`, bytes
// up to virtual position `end` are there, and 8 readable bytes of any value
// behind them.
struct SzddStreamView {
  const uint8_t* bytes;
  uint64_t start;
  uint64_t end;
};

// Empties the trees: positions before `first` count as out of the window.
void ResetMatchFinder(SzddMatchFinder* finder, uint64_t first);

// Inserts the virtual positions [from, to) into the trees, in order. A
// position closer than 18 bytes to the view's end is matched as one of the
// last of the data, so the view must reach 17 bytes past `to` unless the
// data ends there. With `longest` and `distance`, the longest match of each
// position and its distance go to longest[at - from] and distance[at - from]
// (0 and 0 when there is none).
void FindMatches(SzddMatchFinder* finder, const SzddStreamView& view,
                 uint64_t from, uint64_t to, uint8_t* longest,
                 uint16_t* distance);

// The first virtual position a finder needs to have inserted before it can
// match `at` exactly: the 4096 before it, and never the leading spaces before
// the last 18 of them (they all equal that string, which replaces them).
uint64_t WarmUpStart(uint64_t at);
