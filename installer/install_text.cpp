/*
 * Builds, compares and formats zero-terminated texts in buffers the caller owns, and keeps no
 * state between calls. The copy and append calls measure first and write the text only once the
 * whole is known to fit. The formatter cannot know its length beforehand, so it writes through a
 * bounded cursor that remembers an overflow and empties the buffer at the end.
 */
#include "installer/install_text.h"

uint32_t TextLength(const char* text) {
  uint32_t n = 0;
  while (text[n]) ++n;
  return n;
}

int CopyText(char* destination, uint32_t room, const char* source) {
  if (room == 0) return 0;
  uint32_t n = TextLength(source);
  if (n + 1 > room) {
    destination[0] = '\0';
    return 0;
  }
  // Runs to n inclusive, so the closing zero is copied too.
  for (uint32_t i = 0; i <= n; ++i) destination[i] = source[i];
  return 1;
}

int AppendText(char* destination, uint32_t room, const char* source) {
  uint32_t have = TextLength(destination);
  uint32_t add = TextLength(source);
  if (have + add + 1 > room) return 0;
  for (uint32_t i = 0; i <= add; ++i) destination[have + i] = source[i];
  return 1;
}

int AppendPathPart(char* path, uint32_t room, const char* part) {
  uint32_t have = TextLength(path);
  // An empty path gets no separator, so the part stays relative; "C:\" plus "A" gives "C:\A",
  // "C:\B" plus "A" gives "C:\B\A".
  int needsSeparator =
      have > 0 && path[have - 1] != '\\' && path[have - 1] != '/';
  uint32_t add = TextLength(part) + (needsSeparator ? 1 : 0);
  if (have + add + 1 > room) return 0;
  if (needsSeparator) path[have++] = '\\';
  for (const char* p = part;; ++p) {
    path[have++] = *p;
    if (!*p) break;
  }
  return 1;
}

int SameText(const char* a, const char* b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

int SameTextNoCase(const char* a, const char* b) {
  return SameTextButCase(a, b);
}

int SamePrefixNoCase(const char* a, const char* b, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return 0;
    // Both texts end here, so they are equal even if count is larger; reading on would pass their
    // zeros.
    if (!a[i]) return 1;
  }
  return 1;
}

namespace {

struct Output {
  char* at;
  char* end;  // one past the last byte kept for the zero
  int fits;
};

void Put(Output* out, char c) {
  if (out->at < out->end) {
    *out->at++ = c;
  } else {
    // Stays 0 once set; the cursor no longer moves, so later characters are dropped too.
    out->fits = 0;
  }
}

void PutNumber(Output* out, unsigned long long value) {
  // The largest 64-bit value has 20 digits.
  char digits[24];
  int n = 0;
  // Runs at least once, so 0 gives "0"; digits come out lowest first.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) Put(out, digits[--n]);
}

}  // namespace

int FormatTextList(char* destination, uint32_t room, const char* format,
                   va_list arguments) {
  if (room == 0) return 0;
  Output out = {destination, destination + room - 1, 1};
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      Put(&out, *f);
      continue;
    }
    ++f;
    if (*f == 's') {
      const char* text = va_arg(arguments, const char*);
      for (const char* p = text ? text : "(null)"; *p; ++p) Put(&out, *p);
    } else if (*f == 'd') {
      int value = va_arg(arguments, int);
      unsigned long long magnitude = static_cast<unsigned long long>(value);
      if (value < 0) {
        Put(&out, '-');
        // Negating in unsigned arithmetic also works for the lowest int, whose positive value an
        // int cannot hold.
        magnitude = 0ull - magnitude;
      }
      PutNumber(&out, magnitude);
    } else if (*f == 'u') {
      PutNumber(&out, va_arg(arguments, unsigned int));
    } else if (*f == 'U') {
      PutNumber(&out, va_arg(arguments, unsigned long long));
    } else if (*f == '%') {
      Put(&out, '%');
    } else {
      // An unknown conversion is a mistake in our own format; show it.
      Put(&out, '%');
      // The format ended in a lone "%": the loop's ++f would step past its zero.
      if (!*f) break;
      Put(&out, *f);
    }
  }
  *out.at = '\0';
  if (!out.fits) destination[0] = '\0';
  return out.fits;
}

int FormatText(char* destination, uint32_t room, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int fits = FormatTextList(destination, room, format, arguments);
  va_end(arguments);
  return fits;
}

void CopyBytes(void* destination, const void* source, uint32_t size) {
  uint8_t* d = static_cast<uint8_t*>(destination);
  const uint8_t* s = static_cast<const uint8_t*>(source);
  // Copies upward, so a destination that overlaps the source must not start above it.
  for (uint32_t i = 0; i < size; ++i) d[i] = s[i];
}

void FillBytes(void* destination, uint8_t value, uint32_t size) {
  uint8_t* d = static_cast<uint8_t*>(destination);
  for (uint32_t i = 0; i < size; ++i) d[i] = value;
}
