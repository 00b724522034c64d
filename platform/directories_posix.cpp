// Files and directories on POSIX hosts, named as the look-up spells them
// (name_lookup_posix.h), which each change of a name keeps current.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/ascii_case.h"
#include "platform/directories.h"
#include "platform/name_lookup_posix.h"

int PathExists(const char* path) {
  PathState state;
  return Exists(Resolve(path, &state), &state) ? 1 : 0;
}

int ChangeWorkingDirectory(const char* path) {
  return chdir(Resolve(path).c_str()) == 0 ? 1 : 0;
}

int GetWorkingDirectory(char* buffer, uint32_t room) {
  if (!buffer || room == 0) return 0;
  return getcwd(buffer, room) ? 1 : 0;
}

int MakeOneDirectory(const char* path) {
  std::string spelled = Resolve(path);
  if (mkdir(spelled.c_str(), 0777) != 0) return 0;
  NoteNameAdded(spelled);
  return 1;
}

int RemoveOneDirectory(const char* path) {
  std::string spelled = Resolve(path);
  // What is known of the folder itself goes too: a new one may get its inode.
  struct stat info;
  bool known = stat(spelled.c_str(), &info) == 0;
  if (rmdir(spelled.c_str()) != 0) return 0;
  if (known) ForgetFolder(info);
  NoteNameRemoved(spelled);
  return 1;
}

int DeleteOneFile(const char* path) {
  PathState state;
  std::string spelled = Resolve(path, &state);
  const struct stat& info = state.info;
  if (!Exists(spelled, &state) || S_ISDIR(info.st_mode)) return 0;
  // _unlink refuses a read-only file; unlink would not (and root ignores
  // permissions altogether), so the test is made here.
  if (!S_ISLNK(info.st_mode) && !(info.st_mode & S_IWUSR)) return 0;
  if (unlink(spelled.c_str()) != 0) return 0;
  NoteNameRemoved(spelled);
  return 1;
}

int DeleteLink(const char* path) {
  PathState state;
  std::string spelled = Resolve(path, &state);
  if (!Exists(spelled, &state) || !S_ISLNK(state.info.st_mode)) return 0;
  if (unlink(spelled.c_str()) != 0) return 0;
  NoteNameRemoved(spelled);
  return 1;
}

namespace {

// rename that fails when the target exists, atomically where the host can.
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                RENAME_NOREPLACE) == 0) {
    return 1;
  }
  if (errno != EINVAL && errno != ENOSYS) return 0;
#endif
  struct stat info;
  if (lstat(to.c_str(), &info) == 0) return 0;
  return rename(from.c_str(), to.c_str()) == 0 ? 1 : 0;
}

}  // namespace

namespace {

int MoveName(const std::string& source, PathState* sourceState,
             const std::string& target, PathState* targetState, const char* to);

}  // namespace

int RenameFile(const char* from, const char* to) {
  PathState sourceState, targetState;
  std::string source = Resolve(from, &sourceState);
  std::string target = Resolve(to, &targetState);
  if (!MoveName(source, &sourceState, target, &targetState, to)) return 0;
  NoteNameRemoved(source);
  // A change of case renames in place: that listing is read again.
  if (SameTextButCase(source.c_str(), target.c_str()))
    ForgetFolderOf(target);
  else
    NoteNameAdded(target);
  return 1;
}

namespace {

// Asks of the source and the target only what their look-ups did not learn.
int MoveName(const std::string& source, PathState* sourceState,
             const std::string& target, PathState* targetState,
             const char* to) {
  if (!Exists(source, sourceState)) return 0;
  if (Exists(target, targetState)) {
    const struct stat& sourceInfo = sourceState->info;
    const struct stat& targetInfo = targetState->info;
    // The target is the source under another spelling: a change of case,
    // which Windows allows. Anything else that exists is never replaced.
    if (sourceInfo.st_dev != targetInfo.st_dev ||
        sourceInfo.st_ino != targetInfo.st_ino ||
        !SameTextButCase(source.c_str(), target.c_str())) {
      return 0;
    }
    std::string directory, name, givenDirectory, givenName;
    SplitLast(target, &directory, &name);
    SplitLast(WithSlashes(to), &givenDirectory, &givenName);
    std::string respelled = directory + givenName;
    if (respelled == source) return 1;
    return rename(source.c_str(), respelled.c_str()) == 0 ? 1 : 0;
  }
  return RenameWithoutReplacing(source, target);
}

}  // namespace

int ReplaceFile(const char* from, const char* to) {
  std::string target = Resolve(to);
  // MoveFileEx refuses to replace a read-only file; rename would not.
  struct stat info;
  if (lstat(target.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) &&
      !(info.st_mode & S_IWUSR)) {
    return 0;
  }
  std::string source = Resolve(from);
  if (rename(source.c_str(), target.c_str()) != 0) return 0;
  NoteNameRemoved(source);
  NoteNameAdded(target);
  return 1;
}
