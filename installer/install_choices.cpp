/*
 * Decides which component owns each manifest file and cuts the manifest down to a chosen set.
 * ComponentOfFile tries each component's patterns through PatternTakes, which leaves the comparing
 * of text to MatchWildcards. Selecting and measuring both ask ComponentOfFile, so they agree on
 * the owner of a file. A ComponentSet bit is the component's index in InstallChoices, so a set has
 * meaning only together with the choices it was made from.
 */
#include "installer/install_choices.h"

#include "installer/install_text.h"
#include "installer/setup_manifest_reader.h"

namespace {

int IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next blank-separated word of *p, its length in *n; 0 at the end.
int NextWord(const char** p, uint32_t* n) {
  while (IsBlank(**p)) ++*p;
  if (**p == '\0') return 0;
  *n = 0;
  while ((*p)[*n] && !IsBlank((*p)[*n])) ++*n;
  return 1;
}

}  // namespace

int MatchWildcards(const char* pattern, uint32_t patternLength,
                   const char* text) {
  // The classic walk that keeps only the last star: it backtracks there.
  uint32_t p = 0, t = 0, star = patternLength + 1, starText = 0;
  while (text[t]) {
    if (p < patternLength &&
        (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(text[t]))) {
      ++p, ++t;
    } else if (p < patternLength && pattern[p] == '*') {
      star = p++;
      starText = t;
    } else if (star <= patternLength) {
      // The last star takes one more byte and the rest of the pattern is tried again. With "*.EXE"
      // on "a.b.exe" the first '.' matches, 'E' fails on 'b', and the star grows until it covers
      // "a.b". Until a star is met, star is patternLength + 1, which keeps this branch shut.
      p = star + 1;
      t = ++starText;
    } else {
      return 0;
    }
  }
  while (p < patternLength && pattern[p] == '*') ++p;
  return p == patternLength;
}

int PatternTakes(const char* pattern, uint32_t length, const char* directory,
                 const char* name) {
  uint32_t slash = length;
  while (slash > 0 && pattern[slash - 1] != '\\') --slash;
  // A pattern without a backslash names no folder and takes nothing.
  if (slash == 0) return 0;
  const char* last = pattern + slash;
  uint32_t lastLength = length - slash;
  uint32_t folderLength = slash - 1;
  if (lastLength == 1 && last[0] == '*') {
    // Everything below the folder: the directory is it or lies below it.
    // Try each ancestor of the directory, itself included.
    char prefix[kPathRoom];
    // For "root\HELP\*" and the directory "root\HELP\en" the prefixes tried are "root", then
    // "root\HELP", which matches.
    for (uint32_t end = 0;; ++end) {
      if (directory[end] == '\\' || directory[end] == '\0') {
        if (end >= sizeof prefix) return 0;
        CopyBytes(prefix, directory, end);
        prefix[end] = '\0';
        if (MatchWildcards(pattern, folderLength, prefix)) return 1;
        if (directory[end] == '\0') return 0;
      }
    }
  }
  // '*' in a folder part stays within that part: compare part by part.
  const char* d = directory;
  uint32_t start = 0;
  for (uint32_t i = 0; i <= folderLength; ++i) {
    if (i < folderLength && pattern[i] != '\\') continue;
    char part[kPathRoom];
    uint32_t n = 0;
    while (d[n] && d[n] != '\\') ++n;
    // With n 0 the directory has fewer parts than the pattern's folder; a part too long for the
    // buffer matches nothing.
    if (n == 0 || n >= sizeof part) return 0;
    CopyBytes(part, d, n);
    part[n] = '\0';
    if (!MatchWildcards(pattern + start, i - start, part)) return 0;
    d += n;
    if (*d == '\\') ++d;
    start = i + 1;
  }
  // Text left in d means the directory lies deeper than the pattern: "root\*.EXE" does not take a
  // file in "root\BIN".
  return *d == '\0' && MatchWildcards(last, lastLength, name);
}

int ComponentOfFile(const InstallChoices& choices, const char* directory,
                    const char* name) {
  for (int c = 0; c < choices.componentCount; ++c) {
    const char* p = choices.components[c].patterns;
    uint32_t n = 0;
    while (NextWord(&p, &n)) {
      // The order of the components decides: when two have patterns for the same file, the earlier
      // one owns it.
      if (PatternTakes(p, n, directory, name)) return c;
      p += n;
    }
  }
  return -1;
}

int FindInstallType(const InstallChoices& choices, const char* name) {
  for (int t = 0; t < choices.typeCount; ++t) {
    if (SameTextNoCase(choices.types[t].name, name)) return t;
  }
  return -1;
}

ComponentSet ComponentsOfType(const InstallChoices& choices, int type) {
  ComponentSet set = 0;
  for (int c = 0; c < choices.componentCount; ++c) {
    if (choices.components[c].types & (1u << type)) set |= 1u << c;
  }
  return set;
}

int ParseComponentList(const InstallChoices& choices, const char* list,
                       ComponentSet* chosen, char* message, uint32_t room) {
  *chosen = 0;
  const char* p = list;
  for (;;) {
    while (IsBlank(*p)) ++p;
    uint32_t n = 0;
    while (p[n] && p[n] != ',') ++n;
    uint32_t end = n;
    while (end > 0 && IsBlank(p[end - 1])) --end;
    int found = -1;
    for (int c = 0; c < choices.componentCount && found < 0; ++c) {
      const char* known = choices.components[c].name;
      if (end > 0 && TextLength(known) == end &&
          SamePrefixNoCase(known, p, end))
        found = c;
    }
    // An empty name ends up here too, so an empty list or a trailing comma, as in "main,", is
    // refused.
    if (found < 0) {
      char name[kChoiceNameRoom + 4] = "";
      // A name too long for the buffer is reported as an empty one rather than cut short.
      if (end < sizeof name) {
        CopyBytes(name, p, end);
        name[end] = '\0';
      }
      FormatText(message, room, "/COMPONENTS=: no component is named \"%s\"",
                 name);
      return 0;
    }
    *chosen |= 1u << found;
    if (p[n] == '\0') return 1;
    p += n + 1;
  }
}

int SelectChosenFiles(const RecordArray& manifest,
                      const InstallChoices& choices, ComponentSet set,
                      RecordArray& chosen) {
  chosen.Clear();
  ManifestEntry entry;
  for (uint32_t i = 0; i < manifest.Count(); ++i) {
    manifest.GetRecord(&entry, i);
    int c = ComponentOfFile(choices, entry.directory, entry.name);
    // A file of no component (c is -1) passes whatever the set is, and the test of c also keeps
    // the shift from a negative count.
    if (c >= 0 && !(set & (1u << c))) continue;
    if (!chosen.AppendRecord(&entry)) return 0;
  }
  return 1;
}

void MeasureComponents(const RecordArray& manifest,
                       const InstallChoices& choices,
                       unsigned long long* sizes) {
  // All kMaxComponents sizes are cleared, not just those in use, so the caller's array needs no
  // preparation. Files of no component are added to none of them.
  for (int c = 0; c < kMaxComponents; ++c) sizes[c] = 0;
  ManifestEntry entry;
  for (uint32_t i = 0; i < manifest.Count(); ++i) {
    manifest.GetRecord(&entry, i);
    int c = ComponentOfFile(choices, entry.directory, entry.name);
    if (c >= 0) sizes[c] += entry.size;
  }
}
