/*
 * Pauses the calling thread through nanosleep; 1500 becomes 1 second and 500000000 nanoseconds.
 */
#include <time.h>

#include "platform/short_wait.h"

void WaitMilliseconds(uint32_t milliseconds) {
  struct timespec pause = {static_cast<time_t>(milliseconds / 1000),
                           static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}
