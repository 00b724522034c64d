// The date and time stamps of an image's entries.
#pragma once

#include <cstdint>
#include <string>

struct DosStamp {
  uint16_t time;  // hour << 11 | minute << 5 | second / 2
  uint16_t date;  // (year - 1980) << 9 | month << 5 | day
};

// Where the stamps come from: each entry's own last-write time, in local
// time as DOS and Windows stamp files, or one fixed time for every entry.
struct ImageClock {
  int fixed;
  int64_t fixedTime;  // seconds since 1970-01-01 UTC
};

// The clock that SOURCE_DATE_EPOCH asks for: fixed at its value (read as
// UTC, so that every machine writes the same bytes) when it is set, the
// entries' own times otherwise. 0 with *error set when it is set but not a
// plain number of seconds.
int ClockFromEnvironment(ImageClock* clock, std::string* error);

// The stamp of an entry written at writeTime (-1: unknown). Times outside
// the format's years 1980 to 2107 are held at the nearest end.
DosStamp StampFor(const ImageClock& clock, int64_t writeTime);

// The UTC calendar stamp of a time, with the same clamping.
DosStamp UtcStamp(int64_t time);
