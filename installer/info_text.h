// The texts of the licence and information pages ([Setup] License=,
// InfoBefore=, InfoAfter=): plain ANSI files on disk 1, with CR LF or LF line
// ends, shown in a read-only multi-line edit box, which wants CR LF.
#pragma once

#include <cstdint>

// A page text may hold at most this many bytes once its line ends are CR LF:
// the multi-line edit box of the 9x family holds about 64 KiB.
constexpr uint32_t kInfoTextLimit = 60000;

// Copies text (size bytes) into out (room bytes) with every lone LF made CR
// LF, a zero at the end; a NUL byte in the text ends it. The bytes written
// without the zero in *length. 0 when the result does not fit.
int ToDisplayLineEnds(const char* text, uint32_t size, char* out, uint32_t room,
                      uint32_t* length);

// Reads the page text at path into a new heap block (*text, release with
// HeapRelease), ready for the edit box. 0 and a message naming the file when
// it is missing, unreadable or too long.
int LoadInfoText(const char* path, char** text, char* message, uint32_t room);
