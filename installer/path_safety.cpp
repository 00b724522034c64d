#include "installer/path_safety.h"

#include "installer/install_text.h"

namespace {

int IsDeviceName(const char* name) {
  // The device names count with any extension: "nul.txt" is NUL.
  // Windows drops the blanks before the extension too: "CON .TXT" is CON.
  uint32_t stem = 0;
  while (name[stem] && name[stem] != '.') ++stem;
  while (stem > 0 && name[stem - 1] == ' ') --stem;
  static const char* const kThreeLetters[] = {"CON", "PRN", "AUX", "NUL"};
  if (stem == 3) {
    for (const char* device : kThreeLetters) {
      if (SamePrefixNoCase(name, device, 3)) return 1;
    }
  }
  if (stem == 4 &&
      (SamePrefixNoCase(name, "COM", 3) || SamePrefixNoCase(name, "LPT", 3))) {
    return name[3] >= '1' && name[3] <= '9';
  }
  return 0;
}

// A component of length n starting at text, copied out for the checks.
int IsSafePart(const char* text, uint32_t n) {
  char part[260];
  if (n == 0 || n >= sizeof part) return 0;
  CopyBytes(part, text, n);
  part[n] = '\0';
  return IsSafeName(part);
}

}  // namespace

int IsSafeName(const char* name) {
  uint32_t n = TextLength(name);
  if (n == 0) return 0;
  if (SameText(name, ".") || SameText(name, "..")) return 0;
  for (uint32_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return 0;
    switch (c) {
      case '\\':
      case '/':
      case ':':
      case '*':
      case '?':
      case '"':
      case '<':
      case '>':
      case '|':
        return 0;
    }
  }
  // Windows drops a trailing dot or blank, so the file would land elsewhere.
  if (name[n - 1] == '.' || name[n - 1] == ' ') return 0;
  return !IsDeviceName(name);
}

int IsSafeRelativePath(const char* path) {
  const char* start = path;
  for (const char* p = path;; ++p) {
    if (*p != '\\' && *p != '\0') continue;
    if (!IsSafePart(start, static_cast<uint32_t>(p - start))) return 0;
    if (*p == '\0') return 1;
    start = p + 1;
  }
}

int IsSafeRelativeDirectory(const char* directory) {
  const char* start = directory;
  int first = 1;
  for (const char* p = directory;; ++p) {
    if (*p != '\\' && *p != '\0') continue;
    uint32_t n = static_cast<uint32_t>(p - start);
    if (first) {
      char tree[8];
      if (n == 0 || n >= sizeof tree) return 0;
      CopyBytes(tree, start, n);
      tree[n] = '\0';
      if (!SameTextNoCase(tree, "root") && !SameTextNoCase(tree, "system") &&
          !SameTextNoCase(tree, "ntsys32")) {
        return 0;
      }
      first = 0;
    } else if (!IsSafePart(start, n)) {
      return 0;
    }
    if (*p == '\0') return 1;
    start = p + 1;
  }
}
