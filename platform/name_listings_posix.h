// For the POSIX files of the platform layer only: the listings of folders
// that names are matched in without regard to case are kept between calls
// (platform_posix.cpp), and what the layer itself adds to or removes from a
// folder keeps them current. A folder changed otherwise is read again: its
// time of change no longer matches.
#pragma once

#include <string>

// path: as the file system spells it (slashes).
void NoteNameAdded(const std::string& path);
void NoteNameRemoved(const std::string& path);
// Forgets what is known of the folder that holds path.
void ForgetFolderOf(const std::string& path);
