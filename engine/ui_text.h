// Small text helpers of the interactive engine, on the Win32 string calls
// alone (the engine has no C runtime).
#pragma once

// Writes bytes as kilobytes with thousands separators ("12,345 KB"), rounded
// up, into out (at least 32 bytes).
void FormatKilobytes(unsigned long long bytes, char* out);

// Copies text into out (capacity room), without the blanks at either end
// and without a trailing backslash unless it follows a drive ("C:\").
// 0 when it does not fit.
int TrimFolder(const char* text, char* out, int room);
