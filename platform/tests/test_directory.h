// A temporary directory of one test's own, removed with everything in it when
// the test ends; the working directory is put back as it was.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// The names in a directory, sorted byte by byte.
inline std::vector<std::string> Names(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class TestDirectory {
 public:
  TestDirectory() {
    namespace fs = std::filesystem;
    original_ = fs::current_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      fs::path candidate = fs::temp_directory_path() /
                           ("diskloom-test-" + std::to_string(random()));
      if (fs::create_directory(candidate)) {
        root_ = candidate;
        break;
      }
    }
    if (root_.empty()) ADD_FAILURE() << "no temporary directory could be made";
  }
  ~TestDirectory() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::current_path(original_, ignored);
    // Read-only files would stop the removal on Windows.
    for (auto it = fs::recursive_directory_iterator(root_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_write,
                        fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(root_, ignored);
  }
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  // The native path of a name below the directory ("" for the directory).
  std::string Path(const std::string& relative = "") const {
    return relative.empty() ? root_.string() : (root_ / relative).string();
  }
  std::filesystem::path Root() const { return root_; }

  void Write(const std::string& relative, const std::string& contents) const {
    std::ofstream out(root_ / relative, std::ios::binary);
    out << contents;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void MakeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(root_ / relative);
  }
  bool Exists(const std::string& relative) const {
    std::error_code ignored;
    return std::filesystem::exists(
        std::filesystem::symlink_status(root_ / relative, ignored));
  }

 private:
  std::filesystem::path original_;
  std::filesystem::path root_;
};
