/*
 * Splits the comma-separated lines of setup.ini into fields and handles the {name} placeholders in
 * them. CutComponentSuffix has to run before SplitSectionLine, which knows nothing of the suffix
 * and would take it for field text. Checking, expanding and the search for {tmp} share one lookup,
 * PlaceholderAt, so they agree on what a placeholder is. Results go into fixed buffers of the
 * caller, and a field or an expansion that does not fit is refused, not shortened.
 */
#include "installer/section_lines.h"

#include "installer/install_text.h"

namespace {

// The order counts: Expand lists its folders in the same order, and index 5 is tested for as
// {tmp}.
const char* const kPlaceholders[] = {"app",   "sys", "win",
                                     "group", "src", "tmp"};

int IsBlank(char c) { return c == ' ' || c == '\t'; }

// The placeholder whose name starts at text (after its "{"): its index and
// length with the "}", or -1.
int PlaceholderAt(const char* text, uint32_t* length) {
  for (int i = 0; i < 6; ++i) {
    uint32_t n = TextLength(kPlaceholders[i]);
    if (SamePrefixNoCase(text, kPlaceholders[i], n) && text[n] == '}') {
      *length = n + 1;
      return i;
    }
  }
  return -1;
}

}  // namespace

int SplitSectionLine(const char* line, SectionFields* fields, char* message,
                     uint32_t room) {
  fields->count = 0;
  const char* p = line;
  for (;;) {
    // Tested before each field, so a comma after the eighth field is refused even when nothing
    // follows it.
    if (fields->count == kMaxSectionFields) {
      CopyText(message, room, "too many fields");
      return 0;
    }
    char* out = fields->field[fields->count++];
    uint32_t n = 0;
    while (IsBlank(*p)) ++p;
    if (*p == '"') {
      for (++p; *p && *p != '"'; ++p) {
        if (n + 1 >= kSectionFieldRoom) {
          CopyText(message, room, "a field is too long");
          return 0;
        }
        out[n++] = *p;
      }
      if (*p != '"') {
        CopyText(message, room, "a quote is not closed");
        return 0;
      }
      ++p;
      while (IsBlank(*p)) ++p;
      if (*p && *p != ',') {
        CopyText(message, room, "text after a closing quote");
        return 0;
      }
    } else {
      for (; *p && *p != ','; ++p) {
        if (*p == '"') {
          CopyText(message, room, "a quote inside a field");
          return 0;
        }
        if (n + 1 >= kSectionFieldRoom) {
          CopyText(message, room, "a field is too long");
          return 0;
        }
        out[n++] = *p;
      }
      while (n > 0 && IsBlank(out[n - 1])) --n;
    }
    out[n] = '\0';
    // A comma always opens another field: "a," gives two, the second empty, and an empty line
    // gives one empty field.
    if (*p != ',') return 1;
    ++p;
  }
}

char* CutComponentSuffix(char* line) {
  static const char kWord[] = "components";
  const uint32_t wordLength = sizeof kWord - 1;
  int quoted = 0;
  for (char* p = line; *p; ++p) {
    if (*p == '"') quoted = !quoted;
    if (quoted || *p != ';') continue;
    char* q = p + 1;
    while (IsBlank(*q)) ++q;
    // This ";" is plain text; the scan goes on, as a later one may still start the suffix.
    if (!SamePrefixNoCase(q, kWord, wordLength)) continue;
    q += wordLength;
    while (IsBlank(*q)) ++q;
    if (*q != ':') continue;
    *p = '\0';
    return q + 1;
  }
  return nullptr;
}

int CheckPlaceholders(const char* text, char* message, uint32_t room) {
  for (const char* p = text; *p; ++p) {
    if (*p != '{') continue;
    if (p[1] == '{') {
      ++p;
      continue;
    }
    uint32_t length = 0;
    if (PlaceholderAt(p + 1, &length) < 0) {
      FormatText(message, room, "an unknown placeholder in \"%s\"", text);
      return 0;
    }
    // For {app} length is 4, which puts p on the "}"; the loop then steps past it.
    p += length;
  }
  return 1;
}

int HasParentStep(const char* text) {
  for (const char* p = text; *p; ++p) {
    // Only a whole component counts: "a\..\b" is found, "a..b" and "..." are not.
    int starts = p == text || p[-1] == '\\' || p[-1] == '/';
    if (starts && p[0] == '.' && p[1] == '.' &&
        (p[2] == '\0' || p[2] == '\\' || p[2] == '/')) {
      return 1;
    }
  }
  return 0;
}

namespace {

// With keepTmp set the result is expanded a second time, so each literal "{" has to leave here as
// "{{"; otherwise a folder named "{tmp}" would then be taken for the placeholder.
int Expand(const char* text, const PlaceholderFolders& folders, int keepTmp,
           char* out, uint32_t room) {
  const char* values[] = {folders.app,   folders.sys, folders.win,
                          folders.group, folders.src, folders.tmp};
  uint32_t n = 0;
  for (const char* p = text; *p; ++p) {
    uint32_t length = 0;
    int which = -1;
    if (p[0] == '{' && p[1] == '{') {
      // The first "{" is skipped and the second is written below; keepTmp puts one more in front,
      // so "{{" stays "{{".
      ++p;
      if (keepTmp) {
        if (n + 1 >= room) return 0;
        out[n++] = '{';
      }
    } else if (p[0] == '{') {
      which = PlaceholderAt(p + 1, &length);
    }
    if (which == 5 && keepTmp) {
      // Copied as it stands, to be filled in later.
      for (uint32_t i = 0; i <= length; ++i) {
        if (n + 1 >= room) return 0;
        out[n++] = p[i];
      }
      p += length;
      continue;
    }
    if (which >= 0) {
      const char* folder = values[which];
      if (!folder || !folder[0]) return 0;
      for (; *folder; ++folder) {
        int doubled = keepTmp && *folder == '{';
        if (n + 1 + doubled >= room) return 0;
        if (doubled) out[n++] = '{';
        out[n++] = *folder;
      }
      p += length;
      continue;
    }
    if (n + 1 >= room) return 0;
    out[n++] = *p;
  }
  // Empty text never enters the loop, so a room of 0 is caught here before the zero is written.
  if (room == 0) return 0;
  out[n] = '\0';
  return 1;
}

}  // namespace

int ExpandPlaceholders(const char* text, const PlaceholderFolders& folders,
                       char* out, uint32_t room) {
  return Expand(text, folders, 0, out, room);
}

int ExpandPlaceholdersButTmp(const char* text,
                             const PlaceholderFolders& folders, char* out,
                             uint32_t room) {
  return Expand(text, folders, 1, out, room);
}

int HoldsTmpPlaceholder(const char* text) {
  for (const char* p = text; *p; ++p) {
    uint32_t length = 0;
    if (p[0] == '{' && p[1] == '{') {
      ++p;
    } else if (p[0] == '{' && PlaceholderAt(p + 1, &length) == 5) {
      return 1;
    }
  }
  return 0;
}
