/*
 * Checks that the page files named in the [Setup] section of setup.ini exist in the disk 1 folder.
 * The text is read whole and walked line by line, and findings are added to the caller's report,
 * whose earlier lines and count are kept.
 */
#include "images/setup_ini_check.h"

#include "images/disk_folders.h"
#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "platform/memory_blocks.h"

namespace {

std::string Trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

// The loop stops at the end of the shorter string; the two are equal only if both end there, so
// License does not match Licenses.
bool SameNoCase(const std::string& a, const char* b) {
  size_t n = 0;
  for (; n < a.size() && b[n]; ++n) {
    if (UpperAscii(a[n]) != UpperAscii(b[n])) return false;
  }
  return n == a.size() && b[n] == '\0';
}

}  // namespace

void CheckSetupIniFiles(const std::string& disk1, SetReport* report) {
  BlockHandle block = nullptr;
  uint32_t size = 0;
  // A setup.ini that cannot be read leaves the report untouched.
  if (!ReadWholeFile(JoinDiskPath(disk1, "setup.ini").c_str(), &block, &size))
    return;
  std::string text(static_cast<const char*>(LockBlock(block)), size);
  UnlockBlock(block);
  FreeBlock(block);
  static const char* const kKeys[] = {"License", "InfoBefore", "InfoAfter"};
  bool inSetup = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line[0] == '[') {
      // Any other section header switches the flag off again, so a License= further down in
      // another section is ignored.
      inSetup = SameNoCase(line, "[Setup]");
      continue;
    }
    size_t equals = line.find('=');
    if (!inSetup || line.empty() || line[0] == ';' ||
        equals == std::string::npos)
      continue;
    std::string key = Trimmed(line.substr(0, equals));
    std::string value = Trimmed(line.substr(equals + 1));
    for (const char* known : kKeys) {
      // A key with an empty value names no file and is no problem.
      if (!SameNoCase(key, known) || value.empty()) continue;
      PathFacts facts;
      std::string path = JoinDiskPath(disk1, value);
      // A folder of that name counts as missing too, since only a plain file will do.
      if (!ReadPathFacts(path.c_str(), &facts) ||
          facts.kind != PathKind::kFile) {
        report->lines.push_back("DISK1: setup.ini names " + key + "=" + value +
                                ", but DISK1 has no such file");
        ++report->problems;
      }
    }
  }
}
