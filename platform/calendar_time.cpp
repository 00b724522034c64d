// The end of the time conversion, the same on both hosts.
#include "platform/calendar_time.h"

#include "platform/local_time_fields.h"

int LocalCalendarTime(int64_t timeValue, CalendarTime* calendar) {
  if (!calendar) return 0;
  CalendarTime fields;
  if (!LocalTimeFields(timeValue, &fields)) return 0;
  // A leap second counts as the last second of its minute.
  if (fields.second > 59) fields.second = 59;
  *calendar = fields;
  return 1;
}
