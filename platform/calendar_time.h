// Time: the local calendar fields of a time value (in place of the
// framework's time object).
#pragma once

#include <cstdint>

struct CalendarTime {
  int year;    // e.g. 2003
  int month;   // 1-12
  int day;     // 1-31
  int hour;    // 0-23
  int minute;  // 0-59
  int second;  // 0-59
};
// 1 when the time value could be converted.
int LocalCalendarTime(int64_t timeValue, CalendarTime* calendar);
