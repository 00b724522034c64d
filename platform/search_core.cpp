// What both hosts share of a directory search: its order and its core.
// Linked into the target-machine programs too, so it calls nothing of the C
// runtime.
#include "platform/search_core.h"

#include <new>

#include "platform/ascii_case.h"

// ---------------------------------------------------------------------------
// The search order.

namespace {

// A further character is read only when the one before it matched, so nothing is read past the end
// of a short name; ".a" gets 2 like an ordinary name.
int Rank(const char* name) {
  if (name[0] == '.' && name[1] == '\0') return 0;
  if (name[0] == '.' && name[1] == '.' && name[2] == '\0') return 1;
  return 2;
}

}  // namespace

bool ComesFirstInSearch(const char* a, const char* b) {
  int rankA = Rank(a), rankB = Rank(b);
  if (rankA != rankB) return rankA < rankB;
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  // An ended name stands as 0, so "ab" comes before "abc", and the loop returns there before
  // either pointer passes its end.
  for (; *x || *y; ++x, ++y) {
    unsigned char upperX = UpperAscii(*x), upperY = UpperAscii(*y);
    if (upperX != upperY) return upperX < upperY;  // a shorter name first
  }
  // Reached when the names differ at most in case: "A" (65) then comes before "a" (97), and equal
  // names give false both ways.
  for (x = reinterpret_cast<const unsigned char*>(a),
      y = reinterpret_cast<const unsigned char*>(b);
       *x && *x == *y; ++x, ++y) {
  }
  return *x < *y;
}

// ---------------------------------------------------------------------------
// The core of a directory search.

struct SearchCore {
  char* directory;
  FoundEntry* entries;
  uint32_t* order;  // indices into entries, in the search order once sorted
  uint32_t count;
  uint32_t room;
  // Position in order, not in entries, of the next one to try.
  uint32_t next;
};

namespace {

char* CopyOfText(const char* text) {
  uint32_t length = 0;
  while (text[length]) ++length;
  char* copy = new (std::nothrow) char[length + 1];
  if (copy) {
    for (uint32_t i = 0; i <= length; ++i) copy[i] = text[i];
  }
  return copy;
}

bool Before(const SearchCore* search, uint32_t a, uint32_t b) {
  return ComesFirstInSearch(search->entries[a].name, search->entries[b].name);
}

// A heap sort of the indices: no memory beyond them, n log n on a folder of
// any size. Names in one folder differ, so the order is total.
void SortOrder(SearchCore* search) {
  uint32_t* order = search->order;
  uint32_t n = search->count;
  // Moves the index at top down until neither child comes after it in the search order; the
  // children of i are 2i+1 and 2i+2, and end bounds the heap.
  auto siftDown = [&](uint32_t top, uint32_t end) {
    for (;;) {
      uint32_t child = 2 * top + 1;
      if (child >= end) return;
      if (child + 1 < end && Before(search, order[child], order[child + 1])) {
        ++child;
      }
      if (!Before(search, order[top], order[child])) return;
      uint32_t kept = order[top];
      order[top] = order[child];
      order[child] = kept;
      top = child;
    }
  };
  // Only places with a child need sifting, from the bottom up: with n = 5 these are 1, then 0.
  for (uint32_t i = n / 2; i-- > 0;) siftDown(i, n);
  // The heap's top is its last name: it goes to the heap's end, which then shrinks by one, so
  // order fills from the back.
  for (uint32_t end = n; end > 1; --end) {
    uint32_t kept = order[0];
    order[0] = order[end - 1];
    order[end - 1] = kept;
    siftDown(0, end - 1);
  }
}

bool ReportNext(SearchCore* search, FoundEntry* found) {
  while (search->next < search->count) {
    // next moves on before the refresh, so an entry that has gone is not tried again.
    FoundEntry& entry = search->entries[search->order[search->next++]];
    if (RefreshFoundEntry(search->directory, &entry)) {
      *found = entry;
      return true;
    }
  }
  return false;
}

}  // namespace

SearchCore* OpenSearchCore(const char* directory) {
  // The parentheses zero the fields, so EndSearchCore can run at any stage and AddSearchEntry
  // starts from room 0.
  SearchCore* search = new (std::nothrow) SearchCore();
  if (!search) return nullptr;
  search->directory = CopyOfText(directory);
  if (!search->directory) {
    delete search;
    return nullptr;
  }
  return search;
}

int AddSearchEntry(SearchCore* search, const FoundEntry& entry) {
  if (search->count == search->room) {
    uint32_t room = search->room ? search->room * 2 : 64;
    // Room goes 64, 128, 256 and so on; doubling 2^31 would wrap to 0, which is caught here.
    if (room <= search->room) return 0;
    FoundEntry* entries = new (std::nothrow) FoundEntry[room];
    if (!entries) return 0;
    for (uint32_t i = 0; i < search->count; ++i) {
      entries[i] = search->entries[i];
    }
    // The old array goes only once the new one is filled, so a failed allocation leaves the search
    // whole for the caller to end.
    delete[] search->entries;
    search->entries = entries;
    search->room = room;
  }
  search->entries[search->count++] = entry;
  return 1;
}

// Call once, after the last AddSearchEntry, since order is sized by count. On kNoSearch the search
// is already freed and must not be ended again; otherwise the handle is the pointer itself, which
// CloseSearch frees.
SearchHandle StartReporting(SearchCore* search, FoundEntry* found) {
  search->order =
      new (std::nothrow) uint32_t[search->count ? search->count : 1];
  if (!search->order) {
    EndSearchCore(search);
    return kNoSearch;
  }
  for (uint32_t i = 0; i < search->count; ++i) search->order[i] = i;
  SortOrder(search);
  FoundEntry first;
  if (!ReportNext(search, &first)) {
    EndSearchCore(search);
    return kNoSearch;
  }
  *found = first;
  return reinterpret_cast<SearchHandle>(search);
}

void EndSearchCore(SearchCore* search) {
  if (!search) return;
  delete[] search->directory;
  delete[] search->entries;
  delete[] search->order;
  delete search;
}

int FindNextEntry(SearchHandle handle, FoundEntry* found) {
  if (handle == kNoSearch || !found) return -1;
  FoundEntry next;
  // At the end *found is left unchanged and the search stays open until CloseSearch.
  if (!ReportNext(reinterpret_cast<SearchCore*>(handle), &next)) return -1;
  *found = next;
  return 0;
}

void CloseSearch(SearchHandle handle) {
  if (handle == kNoSearch) return;
  EndSearchCore(reinterpret_cast<SearchCore*>(handle));
}
