#include "builder/builder_text.h"

#include <cstdarg>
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

int FormatBounded(char* buffer, uint32_t room, const char* what,
                  const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = vsnprintf(buffer, room, format, args);
  va_end(args);
  if (length >= 0 && static_cast<uint32_t>(length) < room) {
    va_end(again);
    return 1;
  }
  // The message shows the whole text; ReportError cuts it if need be.
  std::string whole(length > 0 ? length + 1 : 1, '\0');
  vsnprintf(&whole[0], whole.size(), format, again);
  va_end(again);
  if (room > 0) buffer[0] = '\0';
  ReportTooLong(what, room, whole.c_str());
  return 0;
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
  if (room > 0) buffer[0] = '\0';
  ReportTooLong(what, room, whole.c_str());
  return 0;
}
