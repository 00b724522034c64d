// The two commands of a build, the compressor and the install library copy:
// echoed as a command processor would need them typed. The compressor runs
// with an argument vector, never through a command processor; the copy is
// made by this program, so that its outcome and cause are known.
//
// The echo shows the command word ("compress", or the copy's word), not the
// path of the program that runs, and the paths as the builder forms them;
// the compressor receives the same paths respelled by ResolvePath, which on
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
// RunCompressor after its line was printed with EchoCompressor.
int RunEchoedCompressor(const char* source, const char* target);

// RunCompressor's halves, for compressions run elsewhere: the line printed
// (0, reported, when it does not fit room bytes); the compressor's program,
// beside diskloom or on the search path (kPathRoom bytes; 0 when none); and
// the judgement of how it ended (1 for status 0; otherwise target removed,
// the failure reported, 0).
int EchoCompressor(const char* source, const char* target, uint32_t room);
int FindCompressor(char* program);
int JudgeCompressor(const char* source, const char* target, uint32_t status,
                    int signal);

// 1 when the compressor left compressed as a regular file; otherwise (a
// link, a device) it is reported as a compressor failure for source, 0.
int JudgeCompressedFile(const char* source, const char* compressed);

// Prints "<copy word> <source> <directory>" and copies the file into the
// directory under the same name, byte for byte, in this program (the echo
// shows the command that would do the same). 1 when the whole file arrived;
// otherwise (also when the line does not fit room bytes) it reports the
// cause and gives 0, and nothing stands under the file's name.
int RunCopy(const char* source, const char* directory, uint32_t room);
