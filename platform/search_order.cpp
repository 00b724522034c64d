/*
 * Orders two names for a directory search by rank, then by their upper-case forms, and settles
 * what is left by their bytes.
 */
#include "platform/search_order.h"

#include <cstring>

#include "platform/ascii_case.h"

namespace {

int Rank(const char* name) {
  if (std::strcmp(name, ".") == 0) return 0;
  if (std::strcmp(name, "..") == 0) return 1;
  return 2;
}

}  // namespace

bool ComesFirstInSearch(const char* a, const char* b) {
  int rankA = Rank(a), rankB = Rank(b);
  if (rankA != rankB) return rankA < rankB;
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (; *x || *y; ++x, ++y) {
    unsigned char upperX = UpperAscii(*x), upperY = UpperAscii(*y);
    if (upperX != upperY) return upperX < upperY;  // a shorter name first
  }
  // Names equal in upper case get here: "A" comes before "a", and a name never comes before
  // itself.
  return std::strcmp(a, b) < 0;
}
