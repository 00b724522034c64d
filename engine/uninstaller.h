// UNINSTAL.EXE, the engine under the name it has in the target folder:
// UNINSTAL.EXE [/S] [/LOG=FILE]. It undoes the newest install recorded in
// UNINSTAL.LOG beside it; interactive, it asks first and says when it is
// done. Exit statuses as the engine's: 0 removed, 1 failed, 2 cancelled,
// 3 removed but a restart is needed.
#pragma once

// 1 when the program runs under the uninstaller's name.
int IsUninstaller();
int RunUninstaller(const char* commandLine);
