// A stand-in for compress in the builder's end-to-end tests. Run as
// "compress <source> <target>", it appends its arguments to compress.log
// beside itself and then does what compress.table beside itself says for
// the source's file name:
//   <name> TAB <bytes>   writes a target of exactly that many bytes
//   <name> TAB none      writes nothing and succeeds
//   <name> TAB fail      writes nothing and fails
//   <name> TAB copy      copies the source unchanged, as without a line
//   <name> TAB half      copies the first half of the source, then fails
//   <name> TAB killed    copies the first half, then is killed by SIGKILL
//                        (on Windows it aborts)
//   <name> TAB slow      appends a line to compress.started, waits (at most
//                        60 s) until compress.go exists, then copies and
//                        appends a line to compress.finished
//   <name> TAB fill      writes until the file system is full and succeeds
//   <name> TAB say       prints "compressing <name>" and a line end on
//                        standard output, then copies
//   <name> TAB link      makes the target a symbolic link to the source
//                        (POSIX; elsewhere it fails)
//   <name> TAB complain  prints 4096 times "e" and a line end on standard
//                        error in one write, then copies
// A line with the name "*" holds for every name without a line of its own;
// without any line the source is copied unchanged.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/directories.h"
#include "platform/path_room.h"
#include "platform/programs.h"

#ifndef _WIN32
#include <unistd.h>
#endif

static std::string OwnDirectory() {
  char path[kPathRoom];
  if (!OwnProgramPath(path, sizeof path)) return ".";
  std::string own(path);
  size_t cut = own.find_last_of("/\\");
  return cut == std::string::npos ? "." : own.substr(0, cut);
}

static std::string BaseName(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The action for name, or "" when the table has none.
static std::string ActionFor(const std::string& table,
                             const std::string& name) {
  FILE* file = fopen(table.c_str(), "rb");
  if (file == nullptr) return "";
  std::string fallback, action, line;
  int c;
  auto take = [&]() {
    size_t tab = line.find('\t');
    if (tab != std::string::npos) {
      std::string key = line.substr(0, tab);
      if (key == name) action = line.substr(tab + 1);
      if (key == "*") fallback = line.substr(tab + 1);
    }
    line.clear();
  };
  while ((c = fgetc(file)) != EOF) {
    if (c == '\n')
      take();
    else
      line += static_cast<char>(c);
  }
  take();
  fclose(file);
  return action.empty() ? fallback : action;
}

static int WriteBytes(const char* target, long size) {
  FILE* file = fopen(target, "wb");
  if (file == nullptr) return 1;
  // Large outputs only need their size: the gap reads as zeros.
  const long kWritten = 4096;
  for (long i = 0; i < size && i < kWritten; ++i) fputc('z', file);
  if (size > kWritten) {
    fseek(file, size - 1, SEEK_SET);
    fputc('z', file);
  }
  return fclose(file) == 0 ? 0 : 1;
}

static int CopyBytes(const char* source, const char* target) {
  FILE* in = fopen(source, "rb");
  if (in == nullptr) return 1;
  FILE* out = fopen(target, "wb");
  if (out == nullptr) {
    fclose(in);
    return 1;
  }
  int c;
  while ((c = fgetc(in)) != EOF) fputc(c, out);
  fclose(in);
  return fclose(out) == 0 ? 0 : 1;
}

static long SizeOf(const char* path) {
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return 0;
  fseek(file, 0, SEEK_END);
  long size = ftell(file);
  fclose(file);
  return size;
}

static int CopyFirstHalf(const char* source, const char* target) {
  FILE* in = fopen(source, "rb");
  if (in == nullptr) return 1;
  FILE* out = fopen(target, "wb");
  if (out == nullptr) {
    fclose(in);
    return 1;
  }
  for (long i = SizeOf(source) / 2; i > 0; --i) fputc(fgetc(in), out);
  fclose(in);
  return fclose(out) == 0 ? 0 : 1;
}

static void AppendLine(const std::string& path, const char* line) {
  FILE* file = fopen(path.c_str(), "ab");
  if (file != nullptr) {
    fputs(line, file);
    fclose(file);
  }
}

static int SlowCopy(const std::string& directory, const char* source,
                    const char* target) {
  AppendLine(directory + "/compress.started", "started\n");
  std::string go = directory + "/compress.go";
  for (int i = 0; i < 6000 && !PathExists(go.c_str()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  int failed = CopyBytes(source, target);
  AppendLine(directory + "/compress.finished", "finished\n");
  return failed;
}

static int Fill(const char* target) {
  FILE* file = fopen(target, "wb");
  if (file == nullptr) return 1;
  static char chunk[4096];
  memset(chunk, 'f', sizeof chunk);
  while (fwrite(chunk, 1, sizeof chunk, file) == sizeof chunk &&
         fflush(file) == 0) {
  }
  // Whatever did not fit is given up: the file ends where the room ended.
  fclose(file);
  return 0;
}

// Compressions side by side append at once. Windows' C runtime appends by a
// seek to the end and a write, so two of them can write over each other's
// line: a folder made as a lock (making one either succeeds or finds it
// there) lets one append at a time.
static void AppendToLog(const std::string& directory, int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    line += argv[i];
    line += i + 1 < argc ? '\t' : '\n';
  }
  if (argc < 2) line += '\n';
  std::filesystem::path lock = directory + "/compress.log.lock";
  std::error_code error;
  for (int tries = 0; !std::filesystem::create_directory(lock, error) &&
                      tries < 10000;
       ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  FILE* log = fopen((directory + "/compress.log").c_str(), "ab");
  if (log != nullptr) {
    fwrite(line.data(), 1, line.size(), log);
    fclose(log);
  }
  std::filesystem::remove(lock, error);
}

int main(int argc, char** argv) {
  std::string directory = OwnDirectory();
  AppendToLog(directory, argc, argv);
  if (argc != 3) return 2;
  std::string action =
      ActionFor(directory + "/compress.table", BaseName(argv[1]));
  if (action == "none") return 0;
  if (action == "fail") return 1;
  if (action == "half") {
    CopyFirstHalf(argv[1], argv[2]);
    return 1;
  }
  if (action == "killed") {
    CopyFirstHalf(argv[1], argv[2]);
#ifdef SIGKILL
    raise(SIGKILL);
#endif
    abort();
  }
  if (action == "slow") return SlowCopy(directory, argv[1], argv[2]);
  if (action == "fill") return Fill(argv[2]);
  if (action == "say") {
    printf("compressing %s\n", BaseName(argv[1]).c_str());
    fflush(stdout);
    return CopyBytes(argv[1], argv[2]);
  }
  if (action == "link") {
#ifdef _WIN32
    return 1;
#else
    char* source = realpath(argv[1], nullptr);
    int made = source != nullptr && symlink(source, argv[2]) == 0;
    free(source);
    return made ? 0 : 1;
#endif
  }
  if (action == "complain") {
    std::string complaint(4096, 'e');
    complaint += '\n';
    fwrite(complaint.data(), 1, complaint.size(), stderr);
    fflush(stderr);
    return CopyBytes(argv[1], argv[2]);
  }
  if (action.empty() || action == "copy") return CopyBytes(argv[1], argv[2]);
  return WriteBytes(argv[2], strtol(action.c_str(), nullptr, 10));
}
