// A short wait, for a step that another program may hold up for a moment
// (the shell reading a shortcut just saved).
#pragma once

#include <cstdint>

void WaitMilliseconds(uint32_t milliseconds);
