/*
 * Maps the C library's zero-on-success to the 1 that callers expect.
 */
#include <cstdlib>

#include "platform/environment.h"

int SetEnvironmentValue(const char* name, const char* value) {
  if (value == nullptr) return unsetenv(name) == 0 ? 1 : 0;
  return setenv(name, value, 1) == 0 ? 1 : 0;
}
