/*
 * Reports failure from both shortcut calls, leaving the folder buffer unwritten.
 */
#include "platform/shortcuts.h"

int StartMenuProgramsFolder(char*, uint32_t) { return 0; }
int SaveShortcut(const char*, const ShortcutFields&) { return 0; }
