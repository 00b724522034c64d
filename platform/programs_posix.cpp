// Programs on POSIX hosts: this one's own path, and outside programs started
// with an argument vector (vfork and exec on Linux, posix_spawn elsewhere).
// What a program may have changed in the folders of the paths it was given
// is forgotten by the name look-up when it ends.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/prctl.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#elif defined(__FreeBSD__) || defined(__DragonFly__)
#include <sys/sysctl.h>
#endif

#include "platform/name_lookup_posix.h"
#include "platform/program_start.h"
#include "platform/programs.h"

extern char** environ;

const char kProgramSuffix[] = "";

// ---------------------------------------------------------------------------
// This program.

int StartFramework() { return 1; }

int OwnProgramPath(char* buffer, uint32_t room) {
  if (!buffer || room == 0) return 0;
#if defined(__APPLE__)
  char path[4096];
  uint32_t size = sizeof path;
  if (_NSGetExecutablePath(path, &size) != 0) return 0;
  char real[PATH_MAX];
  if (!realpath(path, real)) return 0;
  return CopyOut(real, buffer, room);
#elif defined(__FreeBSD__) || defined(__DragonFly__)
  int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PATHNAME, -1};
  char path[4096];
  size_t size = sizeof path;
  if (sysctl(name, 4, path, &size, nullptr, 0) != 0) return 0;
  return CopyOut(path, buffer, room);
#else
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return 0;
  path[length] = '\0';
  return CopyOut(path, buffer, room);
#endif
}

// ---------------------------------------------------------------------------
// Outside programs.

int FindProgramOnSearchPath(const char* name, char* buffer, uint32_t room) {
  if (!name || !*name || std::strpbrk(name, "/\\")) return 0;
  const char* searchPath = std::getenv("PATH");
  if (!searchPath) return 0;
  std::string list(searchPath);
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string directory = list.substr(start, end - start);
    start = end + 1;
    // An empty or relative entry stands for the working directory, which is
    // never searched.
    if (directory.empty() || directory[0] != '/') continue;
    std::string candidate = directory + "/" + name + kProgramSuffix;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return CopyOut(candidate, buffer, room);
    }
  }
  return 0;
}

namespace {

// Descriptors that close themselves however RunProgram ends.
struct OpenFiles {
  int input = -1, output = -1, error = -1;
  ~OpenFiles() {
    if (input >= 0) close(input);
    if (output >= 0) close(output);
    if (error >= 0 && error != output) close(error);
  }
};

int OpenForChild(const char* path, bool writing) {
  std::string spelled = Resolve(path);
  // A read-only file is never overwritten, also not by root.
  struct stat info;
  if (writing && stat(spelled.c_str(), &info) == 0 &&
      !(info.st_mode & S_IWUSR)) {
    return -1;
  }
  int flags = writing ? (O_WRONLY | O_CREAT | O_TRUNC) : O_RDONLY;
  return open(spelled.c_str(), flags | O_CLOEXEC, 0666);
}

#if defined(__linux__)

// The child asks the kernel to kill it when this program ends, however it
// ends, and ends at once if that has already happened. The signal comes when
// the thread that started the child ends; RunProgram waits on that thread,
// and a caller of StartProgram on a thread of its own keeps it until then.
bool StartChild(const std::string& program, const char* const* argv,
                const int streams[3], pid_t* child) {
  static const pid_t parent = getpid();
  // vfork: the child shares this memory until it execs, so starting it costs
  // the same whatever this program holds (fork copies the page tables), and
  // a child that cannot exec leaves its cause here before it ends, which
  // this thread sees once it goes on.
  volatile int cause = 0;
  pid_t started = vfork();
  if (started < 0) return false;
  if (started == 0) {
    // Between vfork and exec only plain system calls, on this stack.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
      cause = ECHILD;
      _exit(127);
    }
    for (int target = 0; target < 3 && cause == 0; ++target) {
      if (streams[target] < 0) continue;
      // A descriptor already in place only loses its close-on-exec flag.
      int moved = streams[target] == target ? fcntl(target, F_SETFD, 0)
                                            : dup2(streams[target], target);
      if (moved < 0) cause = errno;
    }
    if (cause == 0) {
      execve(program.c_str(), const_cast<char* const*>(argv), environ);
      cause = errno != 0 ? errno : ENOEXEC;
    }
    _exit(127);
  }
  if (cause != 0) {
    while (waitpid(started, nullptr, 0) < 0 && errno == EINTR) {
    }
    return false;
  }
  *child = started;
  return true;
}

void ChildEnded(pid_t) {}

#else

// Without a parent-death signal the child runs in a process group of its
// own, which this program ends when a signal ends it. A SIGKILL cannot be
// caught: there the child may outlive it.
constexpr int kMostRunningChildren = 64;
volatile sig_atomic_t runningChildren[kMostRunningChildren];
// Children may be started from several threads; the signal handler only reads.
std::mutex runningChildrenLock;

void EndChildAndDie(int signal) {
  for (int k = 0; k < kMostRunningChildren; ++k) {
    pid_t child = runningChildren[k];
    if (child > 0) kill(-child, SIGKILL);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void InstallEndChildOnSignals() {
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    // A signal that is ignored or handled elsewhere is left as it is.
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) != 0 ||
        current.sa_handler != SIG_DFL)
      continue;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = EndChildAndDie;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

void EndChildOnSignals() {
  static std::once_flag installed;
  std::call_once(installed, InstallEndChildOnSignals);
}

bool StartChild(const std::string& program, const char* const* argv,
                const int streams[3], pid_t* child) {
  EndChildOnSignals();
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  for (int target = 0; target < 3; ++target) {
    if (streams[target] >= 0) {
      posix_spawn_file_actions_adddup2(&actions, streams[target], target);
    }
  }
  pid_t started;
  int failed = posix_spawn(&started, program.c_str(), &actions, &attributes,
                           const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return false;
  std::lock_guard<std::mutex> hold(runningChildrenLock);
  for (int k = 0; k < kMostRunningChildren; ++k) {
    if (runningChildren[k] == 0) {
      runningChildren[k] = started;
      break;
    }
  }
  *child = started;
  return true;
}

void ChildEnded(pid_t child) {
  std::lock_guard<std::mutex> hold(runningChildrenLock);
  for (int k = 0; k < kMostRunningChildren; ++k)
    if (runningChildren[k] == child) runningChildren[k] = 0;
}

#endif

}  // namespace

struct StartedProgram {
  pid_t child;
  // What the program may change: the folders of the paths it was given, as
  // given (looked up when it has ended: until then a name may be missing,
  // and looking for its case variants would read the folder).
  std::vector<std::string> paths;
  bool forgotten = false;  // what is known of them was dropped
};

namespace {

// Drops what is known of the folders the ended program may have changed.
void ForgetWhatItChanged(StartedProgram* started) {
  if (started->forgotten) return;
  started->forgotten = true;
  for (const std::string& given : started->paths) {
    PathState state;
    std::string path = Resolve(given.c_str(), &state);
    ForgetFolderOf(path);
    // A folder it was given may have changed inside, too.
    if (!state.known || (state.exists && S_ISDIR(state.info.st_mode)))
      ForgetFolderOf(path + "/.");
  }
}

}  // namespace

StartedProgram* StartProgram(const char* const* argv, const char* inputPath,
                             const char* outputPath, const char* errorPath) {
  if (!argv || !argv[0]) return nullptr;
  // A bare name is looked for on the search path by FindProgramOnSearchPath,
  // not by posix_spawnp, which would also try the working directory for an
  // empty entry of PATH. The program is found before any file is touched.
  std::string program;
  if (std::strpbrk(argv[0], "/\\")) {
    PathState state;
    program = Resolve(argv[0], &state);
    struct stat& info = state.info;
    // What the look-up found holds unless it is a link, which is followed.
    bool plain = state.known && state.exists && !S_ISLNK(info.st_mode);
    if ((!plain && stat(program.c_str(), &info) != 0) ||
        !S_ISREG(info.st_mode) || access(program.c_str(), X_OK) != 0) {
      return nullptr;
    }
  } else {
    char found[4096];
    if (!FindProgramOnSearchPath(argv[0], found, sizeof found)) return nullptr;
    program = found;
  }

  OpenFiles files;
  if (inputPath && (files.input = OpenForChild(inputPath, false)) < 0) {
    return nullptr;
  }
  if (outputPath && (files.output = OpenForChild(outputPath, true)) < 0) {
    return nullptr;
  }
  if (errorPath) {
    // The same file for both gets one descriptor, so that the two streams
    // land in it in order instead of overwriting each other.
    struct stat outputInfo, errorInfo;
    if (files.output >= 0 && fstat(files.output, &outputInfo) == 0 &&
        stat(Resolve(errorPath).c_str(), &errorInfo) == 0 &&
        outputInfo.st_dev == errorInfo.st_dev &&
        outputInfo.st_ino == errorInfo.st_ino) {
      files.error = files.output;
    } else if ((files.error = OpenForChild(errorPath, true)) < 0) {
      return nullptr;
    }
  }

  const int streams[3] = {files.input, files.output, files.error};
  StartedProgram* started = new (std::nothrow) StartedProgram;
  if (!started) return nullptr;
  if (!StartChild(program, argv, streams, &started->child)) {
    delete started;
    return nullptr;
  }
  // Made full here: the working directory may change before they are used.
  std::string here;
  auto remember = [&](const char* path) {
    std::string given = WithSlashes(path);
    if (given[0] == '/') {
      started->paths.push_back(given);
      return;
    }
    char working[4096];
    if (here.empty()) here = getcwd(working, sizeof working) ? working : ".";
    started->paths.push_back(here + "/" + given);
  };
  for (const char* const* argument = argv + 1; *argument; ++argument)
    if (std::strpbrk(*argument, "/\\")) remember(*argument);
  for (const char* path : {outputPath, errorPath})
    if (path) remember(path);
  return started;
}

int WaitForProgram(StartedProgram* started, uint32_t* exitStatus,
                   int* endingSignal) {
  int status;
  int waited;
  while ((waited = waitpid(started->child, &status, 0)) < 0 && errno == EINTR) {
  }
  ChildEnded(started->child);
  ForgetWhatItChanged(started);
  delete started;
  if (waited < 0) return 0;
  uint32_t result = 0;
  int signal = 0;
  if (WIFEXITED(status)) {
    result = static_cast<uint32_t>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    signal = WTERMSIG(status);
    result = 128u + static_cast<uint32_t>(signal);  // as shells say
  }
  if (exitStatus) *exitStatus = result;
  if (endingSignal) *endingSignal = signal;
  return 1;
}

void EndProgram(StartedProgram* started) {
  kill(started->child, SIGKILL);
  WaitForProgram(started, nullptr, nullptr);
}

void WatchProgram(StartedProgram* started) {
  // WNOWAIT leaves the ended child to WaitForProgram: until then its process
  // number cannot be given to another, so StopProgram never hits a stranger.
  siginfo_t info;
  while (waitid(P_PID, static_cast<id_t>(started->child), &info,
                WEXITED | WNOWAIT) < 0 &&
         errno == EINTR) {
  }
  // On the watching thread, so that the one that reads the end does not
  // have to.
  ForgetWhatItChanged(started);
}

void StopProgram(StartedProgram* started) { kill(started->child, SIGKILL); }

int RunProgram(const char* const* argv, const char* inputPath,
               const char* outputPath, const char* errorPath,
               uint32_t* exitStatus, int* endingSignal) {
  StartedProgram* started =
      StartProgram(argv, inputPath, outputPath, errorPath);
  if (!started) return 0;
  return WaitForProgram(started, exitStatus, endingSignal);
}
