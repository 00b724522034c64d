// What every test program shares: a scratch folder of the test's own,
// whole files read and written byte for byte, and the paths of host files
// as a test program under Wine names them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A file's bytes; "" when it cannot be read, and then *exists is false.
std::string ReadFileBytes(const std::string& path, bool* exists = nullptr);
// Replaces (or makes) a whole file; a file that cannot be written fails the
// test, and the result is false.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// Whether this user can make a file in the directory: a superuser can in a
// read-only one, and so can anyone on Windows. Leaves nothing behind.
bool CanWriteIn(const std::string& directory);
// Takes every write permission away (on Windows: the read-only attribute).
void MakeReadOnly(const std::string& path);

// The names in a directory, sorted byte by byte.
std::vector<std::string> Names(const std::filesystem::path& directory);

// A host file as a test program names it: unchanged natively; under Wine the
// Unix path on drive Z: ("/tmp/x" is "Z:\tmp\x"). The build forms the same
// paths for programs and data it names (DISKLOOM_HOST_DRIVE in cmake/).
std::string HostPath(const std::string& unixPath);

// A new folder of the test's own in the temporary folder, with a short name
// ("dl" and 8 hex digits) so that tests of long paths keep their room. When
// it goes, it is removed with everything in it, read-only files too (links
// are removed, never followed), and the working directory is put back.
class TestDirectory {
 public:
  TestDirectory();
  ~TestDirectory();
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  // The path of a name below the folder, joined to the folder's native path
  // as given ("" for the folder itself).
  std::string Path(const std::string& relative = "") const;
  std::filesystem::path Root() const { return root_; }

  // Below the folder: a whole file (its directories made first), its bytes,
  // a directory with its parents, and whether an entry (also a dangling
  // link) exists.
  void Write(const std::string& relative, const std::string& contents) const;
  std::string Read(const std::string& relative) const;
  void MakeDirectory(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::filesystem::path original_;
  std::filesystem::path root_;
};
