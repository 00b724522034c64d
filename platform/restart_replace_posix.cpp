#include "platform/restart_replace.h"

// A POSIX file system never refuses a rename because a file is open.
int IsFileInUse(const char*) { return 0; }

int ReplaceAtRestart(const char*, const char*) { return 0; }
int DeleteAtRestart(const char*) { return 0; }
