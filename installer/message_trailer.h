// The uninstaller's texts carried in its own file: the install appends the
// uninstaller's messages as they are for the install (language file and
// [Messages] applied) to the copy UNINSTAL.EXE, which finds neither
// setup.ini nor disk 1 when it runs.
//
//   NAME=TEXT\0 ... NAME=TEXT\0 \0  SIZE (4 bytes, little-endian: the bytes
//   before it)  "DLMSGS1\0"
#pragma once

#include <cstdint>

// Writes the trailer of the messages whose overrides are set, among the
// uninstaller's, into out. Its size; 0 when there is nothing to carry or it
// does not fit.
uint32_t BuildMessageTrailer(char* out, uint32_t room);

// Sets the overrides that a file's last size bytes carry. 1 when a trailer
// was found (and every text set), 0 when there is none or it is damaged.
int ApplyMessageTrailer(const char* data, uint32_t size);
