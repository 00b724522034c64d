/*
 * Runs the real diskloom program in a scratch base directory beside a test compressor, and
 * collects its console text, its status and the files it leaves. A test first writes sources and
 * sets what the compressor does with chosen files, then calls Run, or starts a background run that
 * it later finishes or kills. Marker files in the base directory tell how far slow compressions
 * are and let them go on. The text builders give the exact console pieces that expected output is
 * joined from. A small file system, where one is needed, must be mounted before any source is
 * written, because it hides what the base held.
 */
#include "builder/tests/builder_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif
#ifdef __linux__
#include <sys/mount.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/file_copy.h"
#include "platform/name_lookup.h"
#include "platform/path_room.h"
#include "platform/programs.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The ASSERT leaves only this function: the caller goes on, with the failure recorded. The copy is
// written as plain data, so the owner's execute permission has to be added before it can be
// started.
void CopyProgram(const std::string& from, const std::string& to) {
  std::string content = ReadFileBytes(from);
  ASSERT_FALSE(content.empty()) << "cannot read " << from;
  WriteFileBytes(to, content);
  fs::permissions(fs::path(to), fs::perms::owner_all, fs::perm_options::add);
}

// Tests spell relative paths with '/' on every system; with a backslash as separator
// "setup/BIG.LIB" becomes "setup\BIG.LIB".
std::string Native(const std::string& relative) {
  std::string native = relative;
  for (char& c : native)
    if (c == '/') c = kPathSeparator;
  return native;
}

// Byte strings as paths, without any conversion of the bytes.
fs::path AsPath(const std::string& native) { return fs::path(native); }

}  // namespace

// The last line gets its "\n" too: {"a", "b"} gives "a\nb\n", and an empty list gives an empty
// text.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Told by the path separator, so a Windows build running under Wine answers false although its
// host is POSIX.
bool BuilderTest::IsPosixHost() { return kPathSeparator == '/'; }

void BuilderTest::SetUp() {
  // The folder must exist before canonical is called, which fails on a missing path. Links in the
  // scratch path are resolved so that expected messages hold the same spelling as diskloom's.
  fs::create_directories(scratch_.Root() / "base");
  top_ = fs::canonical(scratch_.Root()).string();
  base_ = top_ + kPathSeparator + "base";
  // The base directory's name as the system reports the program's own path.
  char resolved[kPathRoom];
  // When the path can't be resolved, base_ keeps the canonical spelling from above.
  if (ResolvePath(base_.c_str(), resolved, sizeof resolved)) base_ = resolved;
  SetUpPrograms();
}

// Apart from SetUp because MountSmallBase needs it a second time, on the fresh file system.
void BuilderTest::SetUpPrograms() {
  CopyProgram(DISKLOOM_PROGRAM, Path(std::string("diskloom") + kProgramSuffix));
  CopyProgram(FAKE_COMPRESS_PROGRAM,
              Path(std::string("compress") + kProgramSuffix));
}

#ifdef _WIN32
namespace {

// Under Wine the host's own programs can be started, and a Windows path has a
// host path: the small file system is mounted by the host's mount.
std::string HostPathOf(const std::string& path) {
  // Only Wine's kernel32 exports this function, so a null pointer means real Windows, and the
  // empty result tells the caller that there is no host.
  typedef char*(CDECL * UnixName)(LPCWSTR);
  UnixName unixName =
      reinterpret_cast<UnixName>(reinterpret_cast<void*>(GetProcAddress(
          GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return "";
  wchar_t wide[kPathRoom];
  // The length -1 converts the closing null as well; 0 means that the conversion failed or the
  // path does not fit.
  if (!MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, kPathRoom))
    return "";
  char* host = unixName(wide);
  if (!host) return "";
  std::string result(host);
  // Wine allocates the returned name on the process heap, and the caller has to free it.
  HeapFree(GetProcessHeap(), 0, host);
  return result;
}

// Takes the line by value because CreateProcessA wants a buffer it may write to. A failed start is
// not reported; callers watch the volume's size instead.
void RunHostProgram(const char* program, std::string line) {
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (CreateProcessA(program, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                     nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

// The total size, not the free space, so that writing files does not change it but a mount or
// unmount does. 0 when the volume can't be asked.
uint64_t VolumeBytes(const std::string& path) {
  ULARGE_INTEGER available, total, free;
  if (!GetDiskFreeSpaceExA((path + "\\").c_str(), &available, &total, &free))
    return 0;
  return total.QuadPart;
}

}  // namespace
#endif

void BuilderTest::TearDown() {
#if defined(__linux__)
  // MNT_DETACH takes the mount out of the tree at once even if some process still has a file open
  // there.
  if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
#elif defined(_WIN32)
  if (!mounted_.empty()) {
    // The size while mounted is kept for comparison: the unmount is done when the base directory
    // reports another total. The loop gives up after 1000 waits of 10 ms, about 10 s.
    uint64_t small = VolumeBytes(base_);
    RunHostProgram("Z:\\bin\\umount", "umount -l \"" + mounted_ + "\"");
    for (int i = 0; i < 1000 && VolumeBytes(base_) == small; ++i) Sleep(10);
  }
#endif
  // The scratch folder goes with everything in it when the test ends.
}

std::string BuilderTest::Path(const std::string& relative) const {
  // An empty relative path means the base directory itself, without a separator at the end.
  return relative.empty() ? base_ : base_ + kPathSeparator + Native(relative);
}

void BuilderTest::MakeDirectory(const std::string& relative) {
  fs::create_directories(AsPath(Path(relative)));
}

void BuilderTest::WriteFile(const std::string& relative,
                            const std::string& content) {
  // Looks for '/' because the path is not yet in native form. "root/doc/README.TXT" makes root/doc
  // first; a name without '/' goes straight into the base directory.
  size_t cut = relative.rfind('/');
  if (cut != std::string::npos) MakeDirectory(relative.substr(0, cut));
  WriteFileBytes(Path(relative), content);
}

#ifdef _WIN32
namespace {

// Runs a host shell script under Wine with the base directory's host path
// as $1, the relative path as $2 and the content as $3, the last two as
// octal escapes (which no command line changes) for printf to decode; a
// mark made last tells that the shell is done, as Wine does not wait for
// host programs. false when this is no Wine, or the shell did not finish.
bool RunHostScript(const std::string& base, const char* script,
                   const std::string& relative, const std::string& content) {
  typedef char*(__cdecl * ToHostPath)(const WCHAR*);
  ToHostPath toHost = reinterpret_cast<ToHostPath>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
  const char* shell = "Z:\\bin\\sh";
  // Z: is where Wine shows the host's root by default. Without Wine or without that shell nothing
  // is run.
  if (!toHost || GetFileAttributesA(shell) == INVALID_FILE_ATTRIBUTES)
    return false;
  std::wstring wide(base.begin(), base.end());
  char* hostBase = toHost(wide.c_str());
  if (!hostBase) return false;
  auto escaped = [](const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
      char octal[8];
      // Each byte becomes a backslash and three digits, 'A' being \101 and 0xFF \377, so four
      // characters and the null fit the buffer.
      snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
    return out;
  };
  std::string path = escaped(relative), bytes = escaped(content);
  std::string mark = base + "\\host-script.done";
  // The mark follows a semicolon, so it is made even when the script's own commands fail: true
  // means that the shell ended, not that the commands worked. Its name is relative, so it lands in
  // the base directory only after a successful cd.
  std::string full = std::string("cd \"$1\" && f=$(printf \"$2\") && ") +
                     script + "; : >host-script.done";
  // After -c and its script, the first argument becomes $0; "sh" fills that place so that the base
  // directory is $1.
  const char* argv[] = {shell,    "-c",         full.c_str(),  "sh",
                        hostBase, path.c_str(), bytes.c_str(), nullptr};
  uint32_t status = 0;
  RunProgram(argv, nullptr, nullptr, nullptr, &status);
  bool done = false;
  // Up to 500 looks, 20 ms apart: about 10 s.
  for (int i = 0; i < 500 && !done; ++i) {
    done = GetFileAttributesA(mark.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!done) Sleep(20);
  }
  // A mark left behind would make the next call return before its shell is done, and would show up
  // among the base directory's entries.
  DeleteFileA(mark.c_str());
  return done;
}

}  // namespace
#endif

// Under Wine the host's shell creates the file, so the name's bytes reach the host without passing
// through the Windows file calls.
bool BuilderTest::WriteHostFile(const std::string& relative,
                                const std::string& content) {
#ifdef _WIN32
  return RunHostScript(base_,
                       "mkdir -p -- \"$(dirname -- \"$f\")\" && "
                       "printf \"$3\" >\"$f\"",
                       relative, content);
#else
  WriteFile(relative, content);
  return true;
#endif
}

// The target is stored as given and, when relative, counts from the link's own folder: "." at
// root/LOOP leads back to root. The link's folder must exist already.
bool BuilderTest::MakeHostLink(const std::string& relative,
                               const std::string& target) {
#ifdef _WIN32
  return RunHostScript(base_, "ln -s -- \"$(printf \"$3\")\" \"$f\"", relative,
                       target);
#else
  std::error_code error;
  fs::create_symlink(target, AsPath(Path(relative)), error);
  return !error;
#endif
}

// Links inside the tree are removed themselves, not what they lead to. A tree that is not there is
// no error.
bool BuilderTest::RemoveHostTree(const std::string& relative) {
#ifdef _WIN32
  return RunHostScript(base_, "rm -rf -- \"$f\"", relative, "");
#else
  std::error_code ignored;
  fs::remove_all(AsPath(Path(relative)), ignored);
  return true;
#endif
}

// The letters a to z repeat, so 28 bytes end in "ab". Two files of one size are identical: give
// them different sizes when a test must notice that one took the other's place.
void BuilderTest::WriteFileOfSize(const std::string& relative, size_t size) {
  std::string content(size, '\0');
  for (size_t i = 0; i < size; ++i)
    content[i] = static_cast<char>('a' + i % 26);
  WriteFile(relative, content);
}

bool BuilderTest::Exists(const std::string& relative) const {
  std::error_code error;
  // The link itself is looked at, so a link that leads nowhere still exists. Any error other than
  // a missing path counts as existing too.
  return fs::symlink_status(AsPath(Path(relative)), error).type() !=
         fs::file_type::not_found;
}

std::string BuilderTest::ReadFile(const std::string& relative) const {
  return ReadFileBytes(Path(relative));
}

void BuilderTest::MakeReadOnly(const std::string& relative) {
  ::MakeReadOnly(Path(relative));
}

// Earlier entries stay and the whole table is written again, one "name, tab, action" line each. A
// second call for the same name replaces its action, as when "slow" becomes "copy" between two
// runs.
void BuilderTest::Compressed(const std::string& name,
                             const std::string& action) {
  table_[name] = action;
  std::string table;
  for (const auto& entry : table_)
    table += entry.first + "\t" + entry.second + "\n";
  WriteFileBytes(Path("compress.table"), table);
}

BuildRun BuilderTest::Run(const std::vector<std::string>& arguments,
                          const std::string& input) {
  return RunProgramAs(Path(std::string("diskloom") + kProgramSuffix), arguments,
                      input);
}

BuildRun BuilderTest::RunProgramAs(const std::string& programPath,
                                   const std::vector<std::string>& arguments,
                                   const std::string& input) {
  // These files stand beside the base directory, not in it, so they neither appear among its
  // entries nor use up the room of a small file system mounted there.
  std::string inputPath = top_ + kPathSeparator + "input";
  std::string outputPath = top_ + kPathSeparator + "output";
  std::string errorPath = top_ + kPathSeparator + "errors";
  WriteFileBytes(inputPath, input);

  std::vector<const char*> argv{programPath.c_str()};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  // The list holds pointers into programPath and arguments and must end with a null pointer.
  argv.push_back(nullptr);
  // Whatever the build does, the product it reads stays as it was.
  const std::vector<std::string> sources{"setup", "system", "ntsys32", "root",
                                         "BACK"};
  // Taken before the start and compared after the end, so each run also checks that no source was
  // changed, added or removed.
  auto before = Snapshot(sources);
  BuildRun run;
  EXPECT_EQ(RunProgram(argv.data(), inputPath.c_str(), outputPath.c_str(),
                       errorPath.c_str(), &run.status),
            1)
      << "diskloom did not start";
  std::string output = ReadFileBytes(outputPath);
  // Windows writes the console text with CR LF; the texts compare with "\n".
  for (size_t i = 0; i < output.size(); ++i) {
    // Only a CR directly before LF is dropped; a lone one stays, so "a\r\nb\rc" compares as
    // "a\nb\rc".
    if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n')
      continue;
    run.output += output[i];
  }
  EXPECT_EQ(ReadFileBytes(errorPath), "") << "diskloom wrote to standard error";
  EXPECT_EQ(Snapshot(sources), before) << "the build changed its sources";
  return run;
}

std::vector<std::string> BuilderTest::CompressorLog() const {
  std::vector<std::string> lines;
  std::string log = ReadFile("compress.log");
  size_t start = 0;
  // Only lines ended by "\n" count: a last line still without its end is left out.
  for (size_t end; (end = log.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(log.substr(start, end - start));
  return lines;
}

// Maps each path, such as "root/doc/README.TXT", to a text with its kind and content. Folders
// behind links are not entered, so a link back to its own folder does not make the walk endless.
std::map<std::string, std::string> BuilderTest::Snapshot(
    const std::vector<std::string>& relatives) const {
  std::map<std::string, std::string> snapshot;
  for (const std::string& relative : relatives) {
    fs::path top = AsPath(Path(relative));
    std::error_code error;
    // A missing folder gets no key, so one that the build creates shows up as a difference.
    if (!fs::exists(fs::symlink_status(top, error))) continue;
    snapshot[relative] = "directory";
    for (auto it = fs::recursive_directory_iterator(top, error);
         !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      std::string key = relative + "/" + fs::relative(it->path(), top).string();
      std::string value;
      // Asked first because is_directory and is_regular_file follow links and would describe the
      // target instead.
      if (it->is_symlink()) {
        value = "link to " + fs::read_symlink(it->path()).string();
      } else if (it->is_directory()) {
        value = "directory";
      } else if (!it->is_regular_file() || it->file_size() > (64u << 20)) {
        // Sparse giants are told by their size, not read whole.
        value = "file of " + std::to_string(it->file_size(error)) + " bytes";
      } else {
        // Up to 64 MiB the whole content is the value, so a change that keeps the size is seen
        // too.
        value = "file " + ReadFileBytes(it->path().string());
      }
      // Part of the value so that a build that sets or clears a source's read-only state is
      // caught.
      bool writable = (fs::status(it->path(), error).permissions() &
                       fs::perms::owner_write) != fs::perms::none;
      snapshot[key] = value + (writable ? "" : " (read-only)");
    }
  }
  return snapshot;
}

std::vector<std::string> BuilderTest::Entries(
    const std::string& relative) const {
  std::vector<std::string> names;
  std::error_code error;
  // The directory's own entries only, not those below. A directory that can't be opened gives an
  // empty list, the same as an empty one.
  for (const auto& entry :
       fs::directory_iterator(AsPath(Path(relative)), error))
    names.push_back(entry.path().filename().string());
  // The system lists entries in no fixed order; tests compare with sorted lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string BuilderTest::Banner() const {
  // No line end here: the text that follows, such as DiskSize or an error, begins with its own.
  return "Make Install Disk & Make SETUP.INF file Utility 3.0";
}

// size is the number given to SIZE=, not bytes: at SIZE=1200 a disk holds 1200000 bytes.
std::string BuilderTest::DiskSize(uint32_t size) const {
  return "\nOne Disk Size = " + std::to_string(size) + "\n";
}

std::string BuilderTest::CopyHeading() const {
  return "\n\nCopying system file to [DISK1] directory...\n";
}

// The target is spelled "disk1" in small letters, unlike the heading above it; the comparison is
// exact, so the case matters.
std::string BuilderTest::CopyLine(const std::string& setupFile) const {
  return std::string(kCopyCommandWord) + " " + Path("setup/" + setupFile) +
         " " + Path("disk1");
}

std::string BuilderTest::CompressLine(const std::string& source) const {
  return "\nCommand:compress " + source + " " + Staging();
}

// A picture is compressed straight to its place on the disk, not through the staging file: for
// disk 2, BACK/BACK2.PCX goes to DISK2/BACK/BACK2.PCX.
std::string BuilderTest::PictureLine(int disk) const {
  std::string n = std::to_string(disk);
  return "\nCommand:compress " + Path("BACK/BACK" + n + ".PCX") + " " +
         Path("DISK" + n + "/BACK/BACK" + n + ".PCX");
}

std::string BuilderTest::DiskMade(int disk) const {
  return "\nDISK " + std::to_string(disk) + " maked...\n";
}

// Sizes are in bytes, disk 1 first: {1200000, 500} gives a total of 2, then "Disk1 Size = 1200000"
// and "Disk2 Size = 500".
std::string BuilderTest::Summary(const std::vector<uint32_t>& diskSizes) const {
  std::string text = "\n\nO.K total " + std::to_string(diskSizes.size()) +
                     " disk maked.\nO.K SETUP.INF file maked.";
  for (size_t i = 0; i < diskSizes.size(); ++i)
    text += "\nDisk" + std::to_string(i + 1) +
            " Size = " + std::to_string(diskSizes[i]);
  return text;
}

std::string BuilderTest::Usage() const {
  return "\n\nUsage:DISKLOOM [SIZE=1400]\nOption\n"
         "SIZE: One disk size 1200~100000  default:1400";
}

// Together 1300 bytes. Tests of the disk limit count on this sum, so a change here must be carried
// over to kInstallLibraryBytes and to the totals written out in expected messages.
void BuilderTest::WriteInstallLibrary() {
  WriteFileOfSize("setup/LAUNCHER.EXE", 1000);
  WriteFileOfSize("setup/setup.ini", 300);
}

// Covers just the two files of WriteInstallLibrary, in copy order; a test that adds library files
// has to add their lines itself.
std::string BuilderTest::InstallLibraryCopies() const {
  return CopyHeading() + CopyLine("LAUNCHER.EXE") + CopyLine("setup.ini");
}

namespace {

// Console text with Windows line ends made "\n".
std::string WithNewlines(const std::string& output) {
  std::string text;
  for (size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n')
      continue;
    text += output[i];
  }
  return text;
}

// The condition is tried before the clock is read, so one that already holds succeeds whatever the
// limit. The steady clock keeps changes of the system time from cutting the wait short.
bool WaitUntil(const std::function<bool()>& done, int seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace

BuilderTest::Background BuilderTest::StartInBackground(
    const std::vector<std::string>& arguments) {
  // Keeps counting over all tests of the process, so two background runs never write to the same
  // output file.
  static int started = 0;
  Background run;
  run.outputPath =
      top_ + kPathSeparator + "background" + std::to_string(++started);
  std::string program = Path(std::string("diskloom") + kProgramSuffix);
#ifdef _WIN32
  std::string line = "\"" + program + "\"";
  // Arguments are joined by blanks without quotes, so they must hold neither blanks nor quotes.
  for (const std::string& argument : arguments) line += " " + argument;
  // The TRUE lets the child inherit the handles opened with it; without that its standard streams
  // would not work.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE output =
      CreateFileA(run.outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                  &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ, &inherit,
                             OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process;
  BOOL made = CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE,
                             0, nullptr, nullptr, &startup, &process);
  // The child has its own inherited copies; the test's are closed whether or not the start
  // succeeded.
  CloseHandle(output);
  CloseHandle(input);
  EXPECT_TRUE(made) << "diskloom did not start";
  if (made) {
    CloseHandle(process.hThread);
    run.process = reinterpret_cast<intptr_t>(process.hProcess);
  }
#else
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, run.outputPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in the order they were added, so descriptor 1 is already the output file when
  // 2 is made a copy of it. Errors therefore stand in the same text as normal output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t child;
  // posix_spawn returns the error number itself, and child is set only when that is 0.
  int failed = posix_spawn(&child, program.c_str(), &actions, nullptr,
                           argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(failed, 0) << "diskloom did not start";
  if (failed == 0) run.process = child;
#endif
  return run;
}

// Waits for the run's end and gives its status and output. The process is then marked as -1, so a
// second call, or a kill afterwards, does nothing.
BuildRun BuilderTest::FinishInBackground(Background* run) {
  BuildRun result;
  if (run->process == -1) return result;
#ifdef _WIN32
  HANDLE process = reinterpret_cast<HANDLE>(run->process);
  // A run that hangs is recorded as a failure and ended, so that the test goes on and still gets
  // the output so far.
  if (WaitForSingleObject(process, 120000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "diskloom did not end within 120 s";
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  result.status = code;
#else
  pid_t child = static_cast<pid_t>(run->process);
  int status = 0;
  // With WNOHANG waitpid returns 0 while the child runs. The call that returns the child also
  // fills status and releases the process, so it must not be waited for again.
  if (!WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; },
                 120)) {
    ADD_FAILURE() << "diskloom did not end within 120 s";
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  // An exit status is passed on as it is; an end by a signal is 128 plus its number, so signal 9
  // gives 137.
  result.status =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
  run->process = -1;
  result.output = WithNewlines(ReadFileBytes(run->outputPath));
  return result;
}

// Ends diskloom alone, not the compressor it started; what becomes of that one is for the test to
// check. Returns only once the process is gone, so a new run can start at once.
void BuilderTest::KillInBackground(Background* run) {
  if (run->process == -1) return;
#ifdef _WIN32
  HANDLE process = reinterpret_cast<HANDLE>(run->process);
  TerminateProcess(process, 1);
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
#else
  pid_t child = static_cast<pid_t>(run->process);
  kill(child, SIGKILL);
  // A signal may interrupt the wait before the child has ended; only then is it repeated.
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
#endif
  run->process = -1;
}

// Counts the line ends in compress.started. Lines of earlier runs count as well, so a test with
// several rounds must empty the file before each.
bool BuilderTest::WaitForSlowCompressions(size_t count) const {
  return WaitUntil(
      [&] {
        std::string started = ReadFile("compress.started");
        return static_cast<size_t>(
                   std::count(started.begin(), started.end(), '\n')) >= count;
      },
      60);
}

// Running out of time is an ordinary answer here, not a test failure. A compress.finished left
// from before gives true at once, so it has to be removed first.
bool BuilderTest::SlowCompressionFinishes(int milliseconds) const {
  auto end = std::chrono::steady_clock::now() +
             std::chrono::milliseconds(milliseconds);
  while (!Exists("compress.finished")) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The file's presence is the signal, its content means nothing. Taking the signal back when it was
// never given is no error.
void BuilderTest::ReleaseSlowCompressions(bool release) {
  std::error_code error;
  if (release)
    WriteFile("compress.go", "");
  else
    fs::remove(AsPath(Path("compress.go")), error);
}

// Returns an empty text once the base directory is a small file system, otherwise the reason to
// skip the test. room is what remains for the test's own files after the two programs.
std::string BuilderTest::MountSmallBase(uint64_t room) {
  uint64_t programs = 0;
  for (const std::string& name : Entries("")) {
    std::error_code error;
    uint64_t size = fs::file_size(AsPath(Path(name)), error);
    // A tmpfs hands out whole pages, so each size is rounded up to 4096: 5000 bytes count as 8192.
    if (!error) programs += (size + 4095) / 4096 * 4096;
  }
  uint64_t bytes = programs + room;
  std::string size = "size=" + std::to_string(bytes);
#if defined(__linux__)
  if (geteuid() != 0) return "a small file system is mounted only as root";
  if (mount("tmpfs", base_.c_str(), "tmpfs", 0, size.c_str()) != 0)
    return std::string("cannot mount a tmpfs here: ") + strerror(errno);
  // Set only after the mount succeeded, because TearDown unmounts whatever is named here.
  mounted_ = base_;
#elif defined(_WIN32)
  std::string host = HostPathOf(base_);
  if (host.empty()) return "no host to mount a small file system on";
  RunHostProgram("Z:\\bin\\mount",
                 "mount -t tmpfs -o " + size + " tmpfs \"" + host + "\"");
  // The host's mount reports no status here: the volume's size tells.
  auto small = [&] { return VolumeBytes(base_) <= bytes + 65536; };
  // Waits up to 300 times 10 ms, about 3 s, for the total size to drop to the wanted one; 64 KiB
  // more is accepted.
  for (int i = 0; i < 300 && !small(); ++i) Sleep(10);
  if (!small()) return "cannot mount a tmpfs here (not root on the host?)";
  // The host's path, not base_, since the host's own umount is given this name.
  mounted_ = host;
#else
  (void)bytes;
  return "a small file system is made only on Linux and under Wine";
#endif
  // The mount hides the programs that SetUp copied, so they are copied again into the new file
  // system.
  SetUpPrograms();
  return "";
}

// Compares each file found on the disks with the source it must come from. A file that is missing
// from the disks is not noticed; tests check that apart.
void BuilderTest::ExpectSoundDisks(const std::vector<std::string>& skip) const {
  for (const std::string& disk : Entries("")) {
    if (disk.compare(0, 4, "DISK") != 0) continue;
    std::error_code error;
    fs::path top = AsPath(Path(disk));
    for (auto it = fs::recursive_directory_iterator(top, error);
         !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      if (it->is_directory()) continue;
      // In the generic form with '/', so that the comparisons below and the names in skip work on
      // Windows too.
      std::string rest = fs::relative(it->path(), top).generic_string();
      std::string placed = disk + "/" + rest;
      if (std::find(skip.begin(), skip.end(), placed) != skip.end()) continue;
      // The build writes this one itself, so it has no source to compare with.
      if (disk == "DISK1" && rest == "setup.inf") continue;
      // The source follows from the place: a file at the top of a disk comes from setup, so
      // DISK1/setup.ini is compared with setup/setup.ini, while DISK2/root/doc/README.TXT is
      // compared with root/doc/README.TXT.
      std::string source;
      if (rest.compare(0, 5, "BACK/") == 0)
        source = rest;
      else if (rest.find('/') == std::string::npos)
        source = "setup/" + rest;
      else
        source = rest;
      EXPECT_TRUE(Exists(source)) << placed << " has no source " << source;
      // Compared inside EXPECT_TRUE so that a failure names the two files instead of printing
      // their whole contents.
      EXPECT_TRUE(ReadFile(placed) == ReadFile(source))
          << placed << " differs from " << source;
    }
  }
}
