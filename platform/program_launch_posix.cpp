#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/name_lookup.h"
#include "platform/path_room.h"
#include "platform/program_launch.h"

namespace {

// The command line split as the C runtime on Windows splits it: blanks
// between arguments, quotes around blanks, 2n backslashes before a quote
// give n and open or close, 2n+1 give n and a quote.
std::vector<std::string> SplitCommandLine(const char* line) {
  std::vector<std::string> words;
  const char* p = line;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return words;
    std::string word;
    bool quoted = false;
    for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
      size_t slashes = 0;
      while (p[slashes] == '\\') ++slashes;
      if (p[slashes] == '"') {
        word.append(slashes / 2, '\\');
        p += slashes;
        if (slashes % 2)
          word += '"';
        else
          quoted = !quoted;
      } else if (slashes) {
        word.append(slashes, '\\');
        p += slashes - 1;
      } else {
        word += *p;
      }
    }
    words.push_back(word);
  }
}

}  // namespace

int LaunchProgram(const char* program, const char* commandLine,
                  const char* folder, const LaunchOptions& options,
                  uint32_t* exitCode) {
  std::vector<std::string> words = SplitCommandLine(commandLine);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  // Paths as the installer spells them, with backslashes.
  char path[kPathRoom], directory[kPathRoom] = "";
  if (!ResolvePath(program, path, sizeof path) || access(path, X_OK) != 0 ||
      (folder && folder[0] &&
       !ResolvePath(folder, directory, sizeof directory))) {
    return 0;
  }
  pid_t child = fork();
  if (child < 0) return 0;
  if (child == 0) {
    if (directory[0] && chdir(directory) != 0) _exit(127);
    execv(path, argv.data());
    _exit(127);
  }
  *exitCode = 0;
  if (!options.wait) return 1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 0;
  *exitCode = static_cast<uint32_t>(WEXITSTATUS(status));
  return 1;
}
