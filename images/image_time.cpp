/*
 * Packs times into the 16-bit time and date words of directory entries. ClockFromEnvironment
 * chooses the clock once, and StampFor then applies it to an entry, going through UtcStamp for a
 * fixed time or through local time otherwise. Both ways end in Pack, which does the clamping.
 */
#include "images/image_time.h"

#include <cstdlib>

#include "platform/calendar_time.h"

namespace {

DosStamp Pack(int year, int month, int day, int hour, int minute, int second) {
  // Years before 1980 become 1980-01-01 00:00:00, and years after 2107 become 2107-12-31 23:59:58,
  // the last time the fields can hold.
  if (year < 1980) return {0, static_cast<uint16_t>(1 << 5 | 1)};
  if (year > 2107) {
    return {static_cast<uint16_t>(23 << 11 | 59 << 5 | 29),
            static_cast<uint16_t>(127 << 9 | 12 << 5 | 31)};
  }
  return {static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2),
          static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day)};
}

}  // namespace

int ClockFromEnvironment(ImageClock* clock, std::string* error) {
  clock->fixed = 0;
  clock->fixedTime = 0;
  const char* value = getenv("SOURCE_DATE_EPOCH");
  if (value == nullptr || value[0] == '\0') return 1;
  int64_t seconds = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    // The limit is tested before a digit is added, so seconds stays near 10^12 at most and cannot
    // overflow.
    if (*p < '0' || *p > '9' || seconds > 100000000000LL) {
      *error = std::string("SOURCE_DATE_EPOCH is \"") + value +
               "\", not a number of seconds since 1970";
      return 0;
    }
    seconds = seconds * 10 + (*p - '0');
  }
  clock->fixed = 1;
  clock->fixedTime = seconds;
  return 1;
}

DosStamp UtcStamp(int64_t time) {
  // Leaving early keeps negative values out of the divisions below, which round toward zero.
  if (time < 0) return Pack(1970, 1, 1, 0, 0, 0);
  int64_t days = time / 86400;
  int64_t rest = time % 86400;
  // Days since 1970-01-01 to a civil date (proleptic Gregorian calendar),
  // counted in 400-year eras that begin on 1 March.
  int64_t z = days + 719468;
  int64_t era = z / 146097;
  int64_t dayOfEra = z - era * 146097;
  int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear =
      dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0, which puts the leap day at the end of the year. For 1970-01-01
  // dayOfYear is 306, so monthIndex is 1532 / 153 = 10: January, with the year raised by one.
  int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  int month =
      static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return Pack(year, month, day, static_cast<int>(rest / 3600),
              static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
}

DosStamp StampFor(const ImageClock& clock, int64_t writeTime) {
  if (clock.fixed) return UtcStamp(clock.fixedTime);
  CalendarTime local;
  if (writeTime < 0 || !LocalCalendarTime(writeTime, &local)) {
    return Pack(1980, 1, 1, 0, 0, 0);
  }
  return Pack(local.year, local.month, local.day, local.hour, local.minute,
              local.second);
}
