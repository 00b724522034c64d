/*
 * Builds packed disk sets and folder trees for the installer's tests and reads trees back as maps
 * that can be compared directly. WriteDiskSet packs each file with EncodeBytes and describes it
 * with ManifestLine, so disks and setup.inf agree. RecordingObserver turns the install's callbacks
 * into counters and log lines, and answers its questions from values the test sets beforehand.
 */
#include "installer/tests/install_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "compress/tests/szdd_test_support.h"

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  WriteFileBytes(path, bytes);
}

std::string ManifestLine(int disk, const std::string& name, uint32_t size,
                         const std::string& directory) {
  char line[600];
  // Pads the columns to a fixed width, so APP.EXE gets five spaces before it and a size of 14 gets
  // six. The cast makes the argument fit %lu whatever type uint32_t is.
  snprintf(line, sizeof line, "%3d,%12s,1992,01,30,%8lu,%s,\r\n", disk,
           name.c_str(), static_cast<unsigned long>(size), directory.c_str());
  return line;
}

void WriteDiskSet(const std::string& base, const std::vector<SetFile>& files) {
  std::string manifest;
  // Starts at 1 so that DISK1 is there for setup.inf even when the list is empty. Disks without
  // files up to the highest number get a folder too.
  int last = 1;
  for (const SetFile& f : files) last = std::max(last, f.disk);
  for (int d = 1; d <= last; ++d) {
    fs::create_directories(fs::path(base) / ("DISK" + std::to_string(d)));
  }
  for (const SetFile& f : files) {
    Bytes plain(f.bytes.begin(), f.bytes.end()), packed;
    // A failure here leaves the function before setup.inf is written, so reading the manifest
    // afterwards fails as well.
    ASSERT_EQ(EncodeBytes(plain, &packed), SzddStatus::kOk);
    std::string directory = f.directory;
    for (char& c : directory) {
      if (c == '\\') c = '/';
    }
    fs::path at =
        fs::path(base) / ("DISK" + std::to_string(f.disk)) / directory / f.name;
    WriteFile(at.string(), std::string(packed.begin(), packed.end()));
    // The manifest gets the unpacked size and the directory with its backslashes; only the path on
    // disk uses the changed copy.
    manifest += ManifestLine(
        f.disk, f.name, static_cast<uint32_t>(f.bytes.size()), f.directory);
  }
  WriteFile((fs::path(base) / "DISK1" / "setup.inf").string(), manifest);
}

Tree ReadTree(const std::string& folder) {
  Tree tree;
  std::error_code ec;
  // The error code keeps a folder that does not exist from throwing.
  if (!fs::is_directory(folder, ec)) return tree;
  for (auto it = fs::recursive_directory_iterator(folder);
       it != fs::recursive_directory_iterator(); ++it) {
    std::string relative = fs::relative(it->path(), folder).generic_string();
    if (it->is_directory()) {
      // A folder with something in it is implied by the paths below it, so only an empty one needs
      // an entry.
      if (fs::is_empty(it->path())) tree[relative + "/"] = "";
    } else {
      tree[relative] = ReadFileBytes(it->path().string());
    }
  }
  return tree;
}

void WriteTree(const std::string& folder, const Tree& tree) {
  // Adds to what is already there; a test that needs exactly this tree must remove the folder
  // first.
  for (const auto& [relative, bytes] : tree) {
    if (!relative.empty() && relative.back() == '/') {
      fs::create_directories(fs::path(folder) / relative);
    } else {
      WriteFile((fs::path(folder) / relative).string(), bytes);
    }
  }
}

void RecordingObserver::ShowProgress(const InstallProgress& progress) {
  ++reports;
  // Stays set once raised, so a single report over the total is not hidden by later ones.
  if (progress.bytesDone > progress.bytesTotal) progressOverTotal = true;
  lastDone = progress.bytesDone;
  total = progress.bytesTotal;
}

int RecordingObserver::AskForDisk(int disk, char* folder, unsigned size) {
  disksAskedFor.push_back(disk);
  if (!answerDisk) return kCannotAsk;
  std::string answer = answerDisk(disk);
  // The extra 1 is for the closing zero. An answer too long for the buffer counts as a cancel, and
  // folder is then left unwritten.
  if (answer.empty() || answer.size() + 1 > size) return 0;
  memcpy(folder, answer.c_str(), answer.size() + 1);
  return 1;
}

int RecordingObserver::AskRetryDamaged(int, const char*) {
  int answer = retryAnswer;
  if (retryAnswer == 1) retryAnswer = kCannotAsk;  // one retry, then give up
  return answer;
}

std::string RecordingObserver::Log() const {
  std::string all;
  for (const std::string& line : log) all += line + "\n";
  return all;
}
