/*
 * Suspends the calling thread through Sleep, which already counts in milliseconds.
 */
#include <windows.h>

#include "platform/short_wait.h"

void WaitMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }
