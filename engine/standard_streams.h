// What a windowed program can say on the standard streams of whoever started
// it: a command prompt's redirection, a script's pipe, Wine's terminal. From
// Explorer there are none; the callers then fall back to a message box.
#pragma once

// Writes text on standard output (error = 0) or standard error (1). 1 when
// the stream is there and took it all.
int WriteStandardText(int error, const char* text);

// The usage text on standard output, else in a message box titled title.
void ShowUsage(const char* text, const char* title);

// 1 when the arguments after the program's name are only "/?" or "--help".
int AsksForHelp(const char* arguments);
