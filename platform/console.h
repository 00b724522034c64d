// The console: a key read without echo, and the alert sound.
#pragma once

// MessageBeep(0xFFFF). Never writes into standard output; on POSIX it rings
// the terminal only when there is one.
void AlertBeep();

// Returned by ReadOneKey at the end of input.
constexpr int kNoKey = -1;
// One key without echo: _getch from the console when there is one (on POSIX
// the terminal in raw mode, put back afterwards: Enter gives 13, Ctrl+C 3);
// otherwise one byte from standard input. At the end of input it returns kNoKey
// at once, never waiting.
int ReadOneKey();
