// Variables of the process's environment, which the programs it starts
// inherit.
#pragma once

// SetEnvironmentVariableA / setenv: sets name to value, or removes it when
// value is null. 1 on success, 0 on failure.
int SetEnvironmentValue(const char* name, const char* value);

// GetEnvironmentVariableA / getenv: copies the value into buffer (room bytes
// with the terminating zero). 1 when the variable is set and fits, else 0.
int GetEnvironmentValue(const char* name, char* buffer, unsigned room);
