// One file copied to a full target path, and the check that two paths name
// one file: what a copy needs that must never empty its own source.
#pragma once

// 1 when both paths name one existing file, however they are spelt (".." in
// between, another case, a second link to it).
int SameExistingFile(const char* first, const char* second);

// Copies source byte for byte to target, created or replaced. Refused (0,
// the target untouched) when target is read-only, when source cannot be
// opened or is a directory, and when both name one file. A copy that fails
// on the way is removed, never left half-made under the target's name.
// 1 when the whole file was copied.
int CopyOneFile(const char* source, const char* target);
