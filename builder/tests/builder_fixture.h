// The fixture of the builder's end-to-end tests: a base directory of its
// own in the temporary folder, holding copies of the built diskloom and of
// the test compressor (as compress), a product tree that each test lays
// out, and helpers that spell the builder's expected console texts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"

struct BuildRun {
  uint32_t status = 0;  // diskloom's exit status
  std::string output;   // its console output, line ends as "\n"
};

class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Unmounts what the test mounted; the scratch folder then goes itself.
  void TearDown() override;
  // Puts diskloom and the test compressor into the base directory.
  void SetUpPrograms();

  // Paths below the base directory are written with '/' and may hold any
  // bytes; Path gives the native full path.
  std::string Path(const std::string& relative) const;
  void WriteFile(const std::string& relative, const std::string& content);
  void WriteFileOfSize(const std::string& relative, size_t size);
  void MakeDirectory(const std::string& relative);
  // Makes a file by the host's own calls, also under Wine, where the name
  // (with '/' between folders) may hold what Windows forbids; its folders
  // are made first. false when this host cannot.
  bool WriteHostFile(const std::string& relative, const std::string& content);
  // Makes a symbolic link by the host's own calls, also under Wine.
  bool MakeHostLink(const std::string& relative, const std::string& target);
  // Removes a tree by the host's own calls, such names and all.
  bool RemoveHostTree(const std::string& relative);
  bool Exists(const std::string& relative) const;
  std::string ReadFile(const std::string& relative) const;
  void MakeReadOnly(const std::string& relative);

  // The test compressor's output for a source file name: a size in bytes,
  // "none" or "fail" (see fake_compress.cpp).
  void Compressed(const std::string& name, const std::string& action);
  void Compressed(const std::string& name, uint64_t size) {
    Compressed(name, std::to_string(size));
  }

  // Runs diskloom from the base directory's copy with the arguments, its
  // standard input a file holding input. A test's working directory is its
  // own temporary folder unless it moves it.
  BuildRun Run(const std::vector<std::string>& arguments,
               const std::string& input = "");
  BuildRun RunProgramAs(const std::string& programPath,
                        const std::vector<std::string>& arguments,
                        const std::string& input);

  // diskloom started without waiting for it, its output going to a file of
  // its own; FinishInBackground waits (at most 120 s) and gives its run,
  // KillInBackground ends it at once (SIGKILL, TerminateProcess) and waits.
  struct Background {
    intptr_t process = -1;
    std::string outputPath;
  };
  Background StartInBackground(const std::vector<std::string>& arguments);
  BuildRun FinishInBackground(Background* run);
  void KillInBackground(Background* run);
  // Waits (at most 60 s) until the test compressor's slow action has started
  // count times in all; false when it did not.
  bool WaitForSlowCompressions(size_t count) const;
  // Lets the slow actions go on (or, with false, makes the next ones wait).
  void ReleaseSlowCompressions(bool release);
  // Whether a slow action finishes within the time given.
  bool SlowCompressionFinishes(int milliseconds) const;

  // Puts the base directory on a file system of its own with about room
  // bytes free beside the programs (a small tmpfs; Linux, as root). "" when
  // done, otherwise why it cannot be made here.
  std::string MountSmallBase(uint64_t room);

  // Expects every file on every disk to be what a sound build puts there
  // with the test compressor copying: the install library's files and the
  // program files equal to their sources, the pictures to theirs. Names in
  // skip (below the base directory, with '/') are left out.
  void ExpectSoundDisks(const std::vector<std::string>& skip = {}) const;

  // The manifest on DISK1, byte for byte ("" when there is none).
  std::string Manifest() const { return ReadFile("DISK1/setup.inf"); }
  // The argument lists the compressor received, one per run, tab-separated.
  std::vector<std::string> CompressorLog() const;
  // Every entry below the named directories, with its content and whether
  // it is writable: two equal snapshots mean nothing was changed.
  std::map<std::string, std::string> Snapshot(
      const std::vector<std::string>& relatives) const;
  // The names in a directory below the base directory ("" for the base
  // directory itself), sorted bytewise.
  std::vector<std::string> Entries(const std::string& relative) const;

  // Expected console texts.
  std::string Banner() const;
  std::string DiskSize(uint32_t size) const;
  std::string CopyHeading() const;
  std::string CopyLine(const std::string& setupFile) const;
  std::string CompressLine(const std::string& source) const;
  std::string PictureLine(int disk) const;
  std::string DiskMade(int disk) const;
  std::string Summary(const std::vector<uint32_t>& diskSizes) const;
  std::string Prompt() const { return "\nPress Any key..."; }
  std::string Error(const std::string& message) const {
    return "\nError: " + message;
  }
  std::string Usage() const;
  // The staging file's full path.
  std::string Staging() const { return Path("TEMP/imsi.zip"); }

  // A small install library and what its copy puts into the output.
  void WriteInstallLibrary();
  std::string InstallLibraryCopies() const;  // heading and copy lines
  static constexpr uint32_t kInstallLibraryBytes = 1000 + 300;

  static bool IsPosixHost();

  TestDirectory scratch_;  // the test's temporary folder, removed at the end
  std::string mounted_;    // where MountSmallBase mounted, "" when it did not
  std::string top_;        // the scratch folder, as the system spells it
  std::string base_;       // the base directory, as the system spells it
  std::map<std::string, std::string> table_;
};

// Lines of a text, each with its "\n".
std::string Lines(const std::vector<std::string>& lines);
