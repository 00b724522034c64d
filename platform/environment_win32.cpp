#include <windows.h>

#include "platform/environment.h"

int SetEnvironmentValue(const char* name, const char* value) {
  return SetEnvironmentVariableA(name, value) ? 1 : 0;
}

int GetEnvironmentValue(const char* name, char* buffer, unsigned room) {
  DWORD length = GetEnvironmentVariableA(name, buffer, room);
  return length > 0 && length < room ? 1 : 0;
}
