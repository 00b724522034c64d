// Bounded path forming for the builder, and plain console output.
#pragma once

#include <cstdint>
#include <initializer_list>

// Writes text to standard output as it stands, never as a format.
void PrintText(const char* text);

// Joins the parts with the native separator into buffer of room bytes. A
// path that does not fit is reported through ReportError, naming what was
// being formed, and gives 0.
int JoinPath(char* buffer, uint32_t room, const char* what,
             std::initializer_list<const char*> parts);
