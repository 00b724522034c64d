/*
 * Writes plain text to standard output and joins paths in a growing string first, so that one too
 * long for its buffer reaches ReportError whole.
 */
#include "builder/builder_text.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "builder/build_driver.h"
#include "platform/platform.h"

void PrintText(const char* text) { fputs(text, stdout); }

static void ReportTooLong(const char* what, uint32_t room, const char* text) {
  ReportError("The %s is longer than %u characters: %s", what,
              static_cast<unsigned>(room - 1), text);
}

int JoinPath(char* buffer, uint32_t room, const char* what,
             std::initializer_list<const char*> parts) {
  std::string whole;
  for (const char* part : parts) {
    if (!whole.empty()) whole += kPathSeparator;
    whole += part;
  }
  if (whole.size() < room) {
    memcpy(buffer, whole.c_str(), whole.size() + 1);
    return 1;
  }
  // A caller that ignores the 0 finds an empty path, not a cut one.
  if (room > 0) buffer[0] = '\0';
  ReportTooLong(what, room, whole.c_str());
  return 0;
}
