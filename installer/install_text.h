// Bounded text handling for the installer, on no C runtime: the engine runs
// without one. Every call that writes takes the buffer's room and refuses,
// rather than cuts, what does not fit.
#pragma once

#include <cstdarg>
#include <cstdint>

// UpperAscii, the one case fold, for every user of these texts.
#include "platform/ascii_case.h"

uint32_t TextLength(const char* text);
// 1 when source fitted in room bytes (with its zero); else 0 and "" in
// destination.
int CopyText(char* destination, uint32_t room, const char* source);
// Appends source; 0 (destination unchanged) when the whole would not fit.
int AppendText(char* destination, uint32_t room, const char* source);
// Appends a path component with one backslash between.
int AppendPathPart(char* path, uint32_t room, const char* part);
// Byte for byte, and with a-z taken as A-Z.
int SameText(const char* a, const char* b);
int SameTextNoCase(const char* a, const char* b);
// Compares the first count bytes of a and b without regard to case.
int SamePrefixNoCase(const char* a, const char* b, uint32_t count);

// A small printf: %s, %d, %u (unsigned int), %U (unsigned long long), %%.
// 1 when the result fitted; else 0 and "" in destination. Texts are
// inserted unchanged, never read as a format.
int FormatText(char* destination, uint32_t room, const char* format, ...);
int FormatTextList(char* destination, uint32_t room, const char* format,
                   va_list arguments);

// Bytes: the engine has no memcpy of the C runtime to call.
void CopyBytes(void* destination, const void* source, uint32_t size);
void FillBytes(void* destination, uint8_t value, uint32_t size);
