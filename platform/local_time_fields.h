// For the platform files only: what each host gives of a local time, which
// calendar_time.cpp brings to the one rule of LocalCalendarTime.
#pragma once

#include <cstdint>

struct CalendarTime;

// Each host's own: the local calendar fields of a time value, the
// second as the system gives it (up to 60).
int LocalTimeFields(int64_t timeValue, CalendarTime* calendar);
