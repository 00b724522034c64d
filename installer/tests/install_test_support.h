// What the installer's tests share beyond tests/support: a disk set written
// from a list of files (compressed with the project's own encoder, with its
// setup.inf), whole trees read back for comparison, and an observer that
// records what the install told it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "installer/install_observer.h"
#include "support/record_array.h"
#include "tests/support/test_support.h"

typedef std::map<std::string, std::string> Tree;  // relative path -> bytes

struct SetFile {
  int disk;
  std::string directory;  // as in setup.inf: root\doc
  std::string name;
  std::string bytes;
};

// Writes DISK1, DISK2, ... below base: each file compressed at its folder,
// setup.inf on DISK1 (lines in the order given).
void WriteDiskSet(const std::string& base, const std::vector<SetFile>& files);
std::string ManifestLine(int disk, const std::string& name, uint32_t size,
                         const std::string& directory);

// Every file below folder, by its path relative to it with '/' between; an
// empty folder shows as "path/" with no bytes. Missing folder: empty tree.
Tree ReadTree(const std::string& folder);
void WriteTree(const std::string& folder, const Tree& tree);
// A whole file, its folders made first.
void WriteFile(const std::string& path, const std::string& bytes);

// Records log lines; answers questions from the functions given.
class RecordingObserver : public InstallObserver {
 public:
  void LogLine(const char* text) override { log.push_back(text); }
  void ShowProgress(const InstallProgress& progress) override;
  int AskForDisk(int disk, char* folder, unsigned size) override;
  int AskRetryDamaged(int disk, const char* fileName) override;
  int CancelRequested() override {
    return cancelAfter >= 0 && reports > cancelAfter;
  }

  std::string Log() const;

  std::vector<std::string> log;
  std::vector<int> disksAskedFor;
  std::function<std::string(int disk)> answerDisk;  // "" = cancel
  int retryAnswer = kCannotAsk;
  int cancelAfter = -1;  // cancel once more progress reports than this came
  int reports = 0;
  unsigned long long lastDone = 0;
  unsigned long long total = 0;
  bool progressOverTotal = false;
};
