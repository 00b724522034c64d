// Variables of the process's environment, which the programs it starts
// inherit. They are read with getenv; on Windows that sees only what the
// process started with.
#pragma once

// SetEnvironmentVariableA / setenv: sets name to value, or removes it when
// value is null. 1 on success, 0 on failure.
int SetEnvironmentValue(const char* name, const char* value);
