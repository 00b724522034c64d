#include <cstdlib>
#include <cstring>

#include "platform/environment.h"

int SetEnvironmentValue(const char* name, const char* value) {
  if (value == nullptr) return unsetenv(name) == 0 ? 1 : 0;
  return setenv(name, value, 1) == 0 ? 1 : 0;
}

int GetEnvironmentValue(const char* name, char* buffer, unsigned room) {
  const char* value = getenv(name);
  if (value == nullptr || strlen(value) >= room) return 0;
  memcpy(buffer, value, strlen(value) + 1);
  return 1;
}
