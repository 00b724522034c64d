#include "compress/szdd_match_finder.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kWindow = kSzddWindow;
constexpr uint32_t kMaxMatch = kSzddMaxMatch;
// Tree node slots, indexed by position modulo kSlots; more than the window.
constexpr uint32_t kSlots = 2 * kWindow;
// Roots: 2^16 of them (256 KB, within the second-level cache) leave few
// strings of other three-byte prefixes in a tree, each a node visited for
// nothing. Which prefixes share a tree changes only the matches shorter than
// 3 bytes, which the parse never takes.
constexpr uint32_t kHashBits = 16;
// Tree links hold virtual positions modulo 2^32, which halves the tree's
// footprint; they are only ever compared by distance from the current
// position. An empty link holds a position just out of the window.
constexpr uint32_t kNoNodeAge = kWindow + 1;
// Roots older than this are reset to empty now and then, so that a root left
// untouched for 2^32 positions cannot look recent again.
constexpr uint64_t kRootSweepEvery = 1u << 30;

}  // namespace

struct SzddMatchFinder {
  // A newer node is always above older ones, so an out-of-window node ends a
  // descent with all of its subtree.
  uint32_t head[1 << kHashBits];
  uint32_t nextHash = 0;
  uint64_t nextHashAt = 0;    // the position nextHash belongs to; 0: none
  uint32_t child[kSlots][2];  // [0]: smaller strings, [1]: larger
};

namespace {

uint32_t HashOf(const uint8_t* s) {
  uint32_t v = s[0] | s[1] << 8 | s[2] << 16;
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Inserts the string s at virtual position `at` (its first `limit` bytes, at
// least 3) and returns the length of the longest match for it within the
// window, and its distance. Inlined into the loop of FindMatches, which calls
// it for nearly every position.
inline __attribute__((always_inline)) uint32_t InsertAndMatch(
    SzddMatchFinder* f, const uint8_t* s, uint64_t at, uint32_t limit,
    uint32_t* bestDistance) {
  const uint32_t now = static_cast<uint32_t>(at);
  const uint32_t none = now - kNoNodeAge;
  uint32_t* headSlot = &f->head[at == f->nextHashAt ? f->nextHash : HashOf(s)];
  // The next position's tree root is needed soon: start loading it now. Its
  // hash is kept when its three bytes are all there already.
  uint32_t next = HashOf(s + 1);
  __builtin_prefetch(&f->head[next]);
  f->nextHash = next;
  f->nextHashAt = limit > kSzddMinMatch ? at + 1 : 0;
  uint32_t node = *headSlot;
  *headSlot = now;
  // Where the next node smaller than the new string goes, and the next
  // larger one; chosen with selects rather than branches.
  uint32_t* smallerSlot = &f->child[now % kSlots][0];
  uint32_t* largerSlot = &f->child[now % kSlots][1];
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
    // the view has room behind its end for that.
    uint32_t n = smallerKnown < largerKnown ? smallerKnown : largerKnown;
    uint64_t x, y;
    memcpy(&x, c + n, 8);
    memcpy(&y, s + n, 8);
    bool full = false;
    while (__builtin_expect(x == y, 0)) {
      n += 8;
      if (n >= limit) {
        full = true;
        break;
      }
      memcpy(&x, c + n, 8);
      memcpy(&y, s + n, 8);
    }
    if (!full) n += static_cast<uint32_t>(__builtin_ctzll(x ^ y)) / 8;
    if (full || n >= limit) {
      // Same string as far as it can matter: the new node takes its place.
      n = limit;
      if (n > best) {
        best = n;
        distance = age;
      }
      *smallerSlot = f->child[node % kSlots][0];
      *largerSlot = f->child[node % kSlots][1];
      break;
    }
    if (n > best) {
      best = n;
      distance = age;
    }
    // Read big-endian, the words compare as their first differing bytes do:
    // the way is known without extracting those bytes first, a few cycles
    // sooner on a branch that is mispredicted half the time.
    bool nodeSmaller = __builtin_bswap64(x) < __builtin_bswap64(y);
    // A smaller node joins the new node's smaller subtree, where what is
    // left to place lies among its larger descendants; and the other way.
    uint32_t* nodeChildren = f->child[node % kSlots];
    uint32_t* target = nodeSmaller ? smallerSlot : largerSlot;
    *target = node;
    uint32_t* nextSlot = nodeSmaller ? &nodeChildren[1] : &nodeChildren[0];
    smallerSlot = nodeSmaller ? nextSlot : smallerSlot;
    largerSlot = nodeSmaller ? largerSlot : nextSlot;
    smallerKnown = nodeSmaller ? n : smallerKnown;
    largerKnown = nodeSmaller ? largerKnown : n;
    node = *nextSlot;
  }
  *bestDistance = distance;
  return best;
}

void SweepRoots(SzddMatchFinder* f, uint64_t at) {
  uint32_t now = static_cast<uint32_t>(at);
  for (uint32_t& h : f->head)
    if (now - h > kWindow) h = now - kNoNodeAge;
}

// The positions [from, to), all with 18 bytes ahead; no root sweep due.
template <bool kRecord>
void FindFull(SzddMatchFinder* f, const SzddStreamView& view, uint64_t from,
              uint64_t to, uint8_t* longest, uint16_t* distance) {
  const uint8_t* s = view.bytes + (from - view.start);
  uint32_t count = static_cast<uint32_t>(to - from);
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t matchDistance = 0;
    uint32_t match =
        InsertAndMatch(f, s + k, from + k, kMaxMatch, &matchDistance);
    if (kRecord) {
      longest[k] = static_cast<uint8_t>(match);
      distance[k] = static_cast<uint16_t>(matchDistance);
    }
  }
}

}  // namespace

SzddMatchFinder* CreateMatchFinder() {
  SzddMatchFinder* finder = new (std::nothrow) SzddMatchFinder;
  if (finder != nullptr) ResetMatchFinder(finder, 0);
  return finder;
}

void DestroyMatchFinder(SzddMatchFinder* finder) { delete finder; }

SzddMatchFinder* CreateMatchFinders(uint32_t count) {
  return new (std::nothrow) SzddMatchFinder[count];
}

SzddMatchFinder* NthMatchFinder(SzddMatchFinder* finders, uint32_t k) {
  return finders + k;
}

void DestroyMatchFinders(SzddMatchFinder* finders) { delete[] finders; }

void ResetMatchFinder(SzddMatchFinder* finder, uint64_t first) {
  for (uint32_t& h : finder->head)
    h = static_cast<uint32_t>(first) - kNoNodeAge;
  finder->nextHashAt = 0;
}

uint64_t WarmUpStart(uint64_t at) {
  uint64_t start = at > kWindow ? at - kWindow : 0;
  return start < kWindow - kMaxMatch ? kWindow - kMaxMatch : start;
}

void FindMatches(SzddMatchFinder* finder, const SzddStreamView& view,
                 uint64_t from, uint64_t to, uint8_t* longest,
                 uint16_t* distance) {
  uint64_t at = from;
  while (at < to) {
    if (at % kRootSweepEvery == 0) SweepRoots(finder, at);
    uint64_t stop = (at / kRootSweepEvery + 1) * kRootSweepEvery;
    if (stop > to) stop = to;
    // The positions with all 18 bytes ahead, in the tight loop.
    uint64_t full = view.end >= kMaxMatch ? view.end - (kMaxMatch - 1) : 0;
    uint64_t fullStop = stop < full ? stop : (at < full ? full : at);
    if (longest != nullptr)
      FindFull<true>(finder, view, at, fullStop, longest + (at - from),
                     distance + (at - from));
    else
      FindFull<false>(finder, view, at, fullStop, nullptr, nullptr);
    // The last few bytes of the data: shorter strings.
    for (at = fullStop; at < stop; ++at) {
      uint32_t limit = static_cast<uint32_t>(view.end - at);
      uint32_t match = 0;
      uint32_t matchDistance = 0;
      if (limit >= kSzddMinMatch)
        match = InsertAndMatch(finder, view.bytes + (at - view.start), at,
                               limit, &matchDistance);
      if (longest != nullptr) {
        longest[at - from] = static_cast<uint8_t>(match);
        distance[at - from] = static_cast<uint16_t>(matchDistance);
      }
    }
  }
}
