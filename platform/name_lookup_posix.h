// For the POSIX files of the platform layer only: the name look-up behind
// ResolvePath, and the listings of folders that names are matched in without
// regard to case, which are kept between calls (name_lookup_posix.cpp); what
// the layer itself adds to or removes from a folder keeps them current. A
// folder changed otherwise is read again: its time of change no longer matches.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

// What the look-up learnt of the result on the way, so that a caller need
// not ask again: known is set when the path was found as given (exists, and
// info is what lstat gave) or when a name on it matches nothing (it does not
// exist); otherwise the caller asks itself.
struct PathState {
  bool known = false;
  bool exists = false;
  struct stat info;
};

// The path as the file system spells it: backslashes made '/', and each
// component that has no exact match spelled as the entry that matches it
// without regard to case. From the first component that matches nothing on,
// the rest is kept as given. The longest part that exists as given is found
// first, from the end: most paths exist, or lack only their last name.
std::string Resolve(const char* path, PathState* state);
std::string Resolve(const char* path);
// Whether the path Resolve spelled exists, with what lstat gives in
// state->info; asks only when the look-up did not learn it.
bool Exists(const std::string& spelled, PathState* state);

// Backslashes made '/'.
std::string WithSlashes(const char* path);
// Splits a slash path into what comes before its last component (with the
// separator) and that component.
void SplitLast(const std::string& path, std::string* directory,
               std::string* last);
// Copies text into buffer: 0 when it does not fit in room bytes.
int CopyOut(const std::string& text, char* buffer, uint32_t room);

// path: as the file system spells it (slashes).
void NoteNameAdded(const std::string& path);
void NoteNameRemoved(const std::string& path);
// Forgets what is known of the folder that holds path.
void ForgetFolderOf(const std::string& path);
// Forgets what is known of the folder itself (as stat gave it), when it is
// removed: a new one may get its inode.
void ForgetFolder(const struct stat& info);
