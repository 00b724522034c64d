/*
 * Turns a local calendar day into a time_t and stamps it on the open descriptor.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "platform/file_dates.h"

int SetFileWriteDate(FileHandle file, int year, int month, int day) {
  struct tm local = {};
  // tm counts years from 1900 and months from 0: 5 March 2024 becomes 124, 2, 5.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  // A negative value makes mktime work out whether summer time applies.
  local.tm_isdst = -1;
  time_t when = mktime(&local);
  if (when == static_cast<time_t>(-1)) return 0;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the access time stays
  times[1].tv_sec = when;
  times[1].tv_nsec = 0;
  return futimens(static_cast<int>(file), times) == 0 ? 1 : 0;
}
