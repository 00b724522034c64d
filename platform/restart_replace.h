// Files that another program holds open cannot be replaced now: Windows
// replaces them when it next starts (MoveFileEx with a delay on the NT
// family, the [rename] section of WININIT.INI on the 9x family).
#pragma once

// 1 when another program holds the file open so that it cannot be moved:
// an open for exclusive use fails with a sharing or lock violation. Never on
// POSIX.
int IsFileInUse(const char* path);

// Schedules the file `from` to replace `to` when Windows next starts; both
// exist now. 1 when scheduled. Always 0 on POSIX, which has no such step.
int ReplaceAtRestart(const char* from, const char* to);
// Schedules the file (or empty folder, on the NT family) at path to be
// deleted when Windows next starts. 1 when scheduled; always 0 on POSIX.
int DeleteAtRestart(const char* path);
