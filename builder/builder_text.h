// Bounded text and path forming for the builder, and plain console output.
#pragma once

#include <cstdint>
#include <initializer_list>

// Writes text to standard output as it stands, never as a format.
void PrintText(const char* text);

// Formats into buffer of room bytes. A text that does not fit is reported
// through ReportError, naming what was being formed, and gives 0.
int FormatBounded(char* buffer, uint32_t room, const char* what,
                  const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Joins the parts with the native separator into buffer of room bytes; a
// result that does not fit is reported as FormatBounded does.
int JoinPath(char* buffer, uint32_t room, const char* what,
             std::initializer_list<const char*> parts);
