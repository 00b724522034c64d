// The one case fold of the system: a-z to A-Z and nothing else, as Windows
// compares file names and as the builder reads its options, whatever the
// locale. Inline, so that programs without the C runtime can use it too.
#pragma once

inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline unsigned char UpperAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// 1 when the two texts are equal after the fold.
inline int SameTextButCase(const char* first, const char* second) {
  for (;; ++first, ++second) {
    if (UpperAscii(*first) != UpperAscii(*second)) return 0;
    if (!*first) return 1;
  }
}
