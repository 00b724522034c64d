// The local calendar fields of a time value on POSIX hosts, from
// localtime_r.
#include <time.h>

#include "platform/calendar_time.h"
#include "platform/local_time_fields.h"

int LocalTimeFields(int64_t timeValue, CalendarTime* calendar) {
  time_t value = static_cast<time_t>(timeValue);
  if (static_cast<int64_t>(value) != timeValue) return 0;
  struct tm fields;
  if (!localtime_r(&value, &fields)) return 0;
  calendar->year = fields.tm_year + 1900;
  calendar->month = fields.tm_mon + 1;
  calendar->day = fields.tm_mday;
  calendar->hour = fields.tm_hour;
  calendar->minute = fields.tm_min;
  calendar->second = fields.tm_sec;
  return 1;
}
