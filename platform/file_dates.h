// The last-write date of a file an install writes: a calendar day, taken at
// local noon, so that the day shows the same in every time zone's listing
// and across a change to or from summer time.
#pragma once

#include "platform/file_io.h"

// Sets the last-write time of an open file (before it is closed, so that no
// later write changes it): SystemTimeToFileTime, LocalFileTimeToFileTime
// and SetFileTime on Windows; mktime and futimens on POSIX. 1 when set.
int SetFileWriteDate(FileHandle file, int year, int month, int day);
