/*
 * Files move whole through binary stdio, and std::filesystem does the directory work.
 * WriteFileBytes and the TestDirectory constructor report trouble as non-fatal GoogleTest
 * failures, so the calling test runs on. A TestDirectory keeps two paths from construction to
 * destruction: the working directory it found and the folder it made. Its methods join names to
 * that folder, and Read and Write then go through the free functions.
 */
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace fs = std::filesystem;

std::string ReadFileBytes(const std::string& path, bool* exists) {
  std::string bytes;
  FILE* file = fopen(path.c_str(), "rb");
  // Set before the early return, so an empty file gives "" with true and an unopened one "" with
  // false.
  if (exists) *exists = file != nullptr;
  if (!file) return bytes;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.append(chunk, got);
  }
  fclose(file);
  return bytes;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) {
    ADD_FAILURE() << "cannot write " << path;
    return false;
  }
  bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only in fclose, so a full disk can show here after fwrite
  // counted every byte.
  if (fclose(file) != 0) written = false;
  if (!written) ADD_FAILURE() << "cannot write all of " << path;
  return written;
}

bool CanWriteIn(const std::string& directory) {
  fs::path probe = fs::path(directory) / "write-probe";
  FILE* file = fopen(probe.string().c_str(), "wb");
  if (!file) return false;
  fclose(file);
  std::error_code ignored;
  fs::remove(probe, ignored);
  return true;
}

void MakeReadOnly(const std::string& path) {
  fs::permissions(
      path,
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
      fs::perm_options::remove);
}

std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string HostPath(const std::string& unixPath) {
#ifdef _WIN32
  if (unixPath.empty() || unixPath[0] != '/') return unixPath;
  std::string path = "Z:" + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
#else
  return unixPath;
#endif
}

TestDirectory::TestDirectory() {
  original_ = fs::current_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[16];
    snprintf(name, sizeof name, "dl%08x", static_cast<unsigned>(random()));
    fs::path candidate = fs::temp_directory_path() / name;
    std::error_code error;
    // create_directory returns false for a name already taken, without an error, so the loop draws
    // another and never adopts a folder it did not make.
    if (fs::create_directory(candidate, error)) {
      root_ = candidate;
      break;
    }
  }
  if (root_.empty()) ADD_FAILURE() << "no temporary directory could be made";
}

TestDirectory::~TestDirectory() {
  std::error_code ignored;
  // Leave the folder first: Windows does not remove a process's current directory.
  fs::current_path(original_, ignored);
  if (root_.empty()) return;
  // Read-only entries would stop the removal on Windows, and directories
  // without write permission everywhere.
  for (auto it = fs::recursive_directory_iterator(root_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // fs::permissions follows links, so a link here would change its target, perhaps outside the
    // folder.
    if (!it->is_symlink(ignored)) {
      // The iterator yields a directory before descending into it, so access is back in time to
      // list its entries.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add,
                      ignored);
    }
  }
  fs::remove_all(root_, ignored);
}

std::string TestDirectory::Path(const std::string& relative) const {
  // Joining "" with / would leave a trailing separator on the folder's path.
  return relative.empty() ? root_.string() : (root_ / relative).string();
}

void TestDirectory::Write(const std::string& relative,
                          const std::string& contents) const {
  fs::path path = root_ / relative;
  std::error_code ignored;
  if (path.has_parent_path())
    fs::create_directories(path.parent_path(), ignored);
  // A directory that could not be made above shows up here, as a failed open.
  WriteFileBytes(path.string(), contents);
}

std::string TestDirectory::Read(const std::string& relative) const {
  return ReadFileBytes((root_ / relative).string());
}

void TestDirectory::MakeDirectory(const std::string& relative) const {
  fs::create_directories(root_ / relative);
}

bool TestDirectory::Exists(const std::string& relative) const {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(root_ / relative, ignored));
}
