// The two outside commands of a build, the compressor and the install
// library copy: echoed as a command processor would need them typed, and run
// with an argument vector, never through a command processor.
//
// The echo shows the command word ("compress", or the copy's word), not the
// path of the program that runs, and the paths as the builder forms them;
// the program receives the same paths respelled by ResolvePath, which on
// POSIX changes only the case of names to that of the existing entries.
#pragma once

#include <cstdint>

// Appends a blank and the argument to line (room bytes), in double quotes
// when it holds a blank or a character a command processor treats specially.
// 0 when the result does not fit.
int AppendCommandArgument(char* line, uint32_t room, const char* argument);

// Prints "\nCommand:" and "compress <source> <target>", then runs compress on
// them and waits. The line must fit room bytes; 0 (reported) when it does
// not. A compressor that ends with a status other than 0, or by a signal, is
// reported as failed, and whatever it left under target is removed (0). A
// compressor that could not be started gives 1: its missing output tells.
int RunCompressor(const char* source, const char* target, uint32_t room);

// Prints "<copy word> <source> <directory>" and copies the file into the
// directory under the same name. 1 when the copy was made with the source's
// size; otherwise (also when the line does not fit room bytes) it reports,
// removes what the copy left under the file's name and gives 0.
int RunCopy(const char* source, const char* directory, uint32_t room);
