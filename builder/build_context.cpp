/*
 * Puts text and error messages on standard output and forms paths and disk names in fixed buffers.
 * A path too long for its buffer goes through ReportTooLong to ReportError, which prints it and
 * beeps.
 */
#include "builder/build_context.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/name_lookup.h"

char baseDirectory[kPathRoom];

void ErrorBeep() { AlertBeep(); }

void ReportError(const char* format, ...) {
  char text[1000];
  va_list args;
  va_start(args, format);
  // vsnprintf stops at 999 characters, so a longer text is cut, not spilled.
  if (vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
  va_end(args);
  PrintText("\nError: ");
  PrintText(text);
  ErrorBeep();
}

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
  // One byte stays for the terminator: a room of 16 takes 15 characters.
  if (whole.size() < room) {
    memcpy(buffer, whole.c_str(), whole.size() + 1);
    return 1;
  }
  if (room > 0) buffer[0] = '\0';
  ReportTooLong(what, room, whole.c_str());
  return 0;
}

// The lowest int32_t also fits: 4 letters, 11 characters of number and the terminator make 16.
void FormDiskName(char (&name)[kDiskNameRoom], int32_t number) {
  snprintf(name, sizeof name, "DISK%d", static_cast<int>(number));
}
