// One file copied to a full target path, never onto its own source (the
// same-file check is IsSameFile of file_io.h).
#pragma once

// Copies source byte for byte to target, created or replaced. Refused (0,
// the target untouched) when target is read-only, when source cannot be
// opened or is a directory, and when both name one file. A copy that fails
// on the way is removed, never left half-made under the target's name.
// 1 when the whole file was copied.
int CopyOneFile(const char* source, const char* target);
