// Start-menu entries: a shortcut file made through the shell's IShellLink
// and IPersistFile. POSIX has no such shell: every call fails.
#pragma once

#include <cstdint>

// The folder of this user's Start-menu programs ("...\Start Menu\Programs").
// 1 when the shell knows it (not on a shell without IShellLink).
int StartMenuProgramsFolder(char* folder, uint32_t room);

// What a shortcut starts, and how it shows.
struct ShortcutFields {
  const char* program;
  const char* arguments;  // "" for none
  const char* workingFolder;
  const char* description;
  const char* iconFile;  // "" for the program's own icon
  int32_t iconIndex;     // in iconFile (or the program when iconFile is "")
};

// Saves a shortcut at path (a new or an empty file: it is overwritten). 1
// when saved.
int SaveShortcut(const char* path, const ShortcutFields& fields);
