// The local calendar fields of a time value on Windows, from the file time
// calls (the C runtime's localtime is not to be had in the target-machine
// programs).
#include <windows.h>

#include "platform/calendar_time.h"
#include "platform/file_time_win32.h"
#include "platform/local_time_fields.h"
#include "platform/system_calls_win32.h"

int LocalTimeFields(int64_t timeValue, CalendarTime* calendar) {
  // The range of the C runtime's 64-bit local time: 1970 to the end of 3000.
  if (timeValue < 0 || timeValue > 32535215999LL) return 0;
  int64_t units = timeValue * kFileTimeUnitsPerSecond + kUnixEpochInFileTime;
  FILETIME utc;
  utc.dwLowDateTime = static_cast<DWORD>(units);
  utc.dwHighDateTime = static_cast<DWORD>(units >> 32);
  SYSTEMTIME local;
  // NT converts with the daylight-saving rule of that date; the 9x family
  // has only the rule in force now.
  typedef BOOL(WINAPI * ToLocalFunction)(LPTIME_ZONE_INFORMATION, LPSYSTEMTIME,
                                         LPSYSTEMTIME);
  ToLocalFunction toLocal =
      KernelFunction<ToLocalFunction>("SystemTimeToTzSpecificLocalTime");
  SYSTEMTIME universal;
  if (!FileTimeToSystemTime(&utc, &universal)) return 0;
  if (!toLocal || !toLocal(nullptr, &universal, &local)) {
    FILETIME localTime;
    if (!FileTimeToLocalFileTime(&utc, &localTime) ||
        !FileTimeToSystemTime(&localTime, &local)) {
      return 0;
    }
  }
  calendar->year = local.wYear;
  calendar->month = local.wMonth;
  calendar->day = local.wDay;
  calendar->hour = local.wHour;
  calendar->minute = local.wMinute;
  calendar->second = local.wSecond;
  return 1;
}
