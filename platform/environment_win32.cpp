/*
 * Win32 itself removes the variable when value is null.
 */
#include <windows.h>

#include "platform/environment.h"

int SetEnvironmentValue(const char* name, const char* value) {
  return SetEnvironmentVariableA(name, value) ? 1 : 0;
}
