// The builder's ground floor: what every part of one build shares. The base
// directory, the error channel, console text, bounded path forming and the
// disk names. It includes nothing else of the builder, so that the parts
// above include downward only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/path_room.h"

// The directory that holds diskloom, without a trailing separator: the
// driver sets it once, before any part runs, and the build works below it.
extern char baseDirectory[kPathRoom];

// Prints "\nError: " and the formatted message (cut at 999 characters), and
// beeps.
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ErrorBeep();

// Writes text to standard output as it stands, never as a format.
void PrintText(const char* text);

// Joins the parts with the native separator into buffer of room bytes. A
// path that does not fit is reported through ReportError, naming what was
// being formed, and gives 0.
int JoinPath(char* buffer, uint32_t room, const char* what,
             std::initializer_list<const char*> parts);

// The room a disk directory's name needs: "DISK" and up to ten digits.
constexpr uint32_t kDiskNameRoom = 16;
// "DISK<number>", the name of a disk's directory (number from 1; the
// clearing of old disks also asks for DISK0).
void FormDiskName(char (&name)[kDiskNameRoom], int32_t number);
