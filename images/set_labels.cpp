/*
 * Gets a product title out of setup.ini and shapes it into a numbered volume label of a floppy.
 * ReadSetupTitle and DiskLabelFromTitle share no state: the caller carries the title from one to
 * the other, and an empty title is a valid input that leads to the DISKn form.
 */
#include "images/set_labels.h"

#include <cstring>

#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "platform/memory_blocks.h"

namespace {

constexpr size_t kLabelChars = 11;

int SameWithoutCase(const std::string& a, const char* b) {
  if (a.size() != strlen(b)) return 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return 0;
  }
  return 1;
}

std::string Trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

// The characters a label holds besides blanks, as a short name's.
int IsLabelChar(char c) {
  // strchr also finds the terminating zero, hence the separate test for it. Small letters are
  // refused, so the caller upper-cases first.
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != '\0' && strchr("!#$%&'()-@^_`{}~", c) != nullptr);
}

}  // namespace

std::string ReadSetupTitle(const std::string& path) {
  BlockHandle block = nullptr;
  uint32_t size = 0;
  if (!ReadWholeFile(path.c_str(), &block, &size)) return "";
  std::string text(static_cast<const char*>(LockBlock(block)), size);
  UnlockBlock(block);
  FreeBlock(block);
  int inSetup = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line[0] == '[') {
      size_t close = line.find(']');
      inSetup = close != std::string::npos &&
                SameWithoutCase(Trimmed(line.substr(1, close - 1)), "Setup");
      continue;
    }
    size_t equals = line.find('=');
    // A commented-out ;Title= line needs no test of its own: its key is then ;Title, which does
    // not match.
    if (!inSetup || equals == std::string::npos ||
        !SameWithoutCase(Trimmed(line.substr(0, equals)), "Title")) {
      continue;
    }
    std::string value = Trimmed(line.substr(equals + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
        value.back() == value[0]) {
      value = value.substr(1, value.size() - 2);
    }
    // The first Title= ends the search, even when its value is empty.
    return value;
  }
  return "";
}

std::string DiskLabelFromTitle(const std::string& title, uint32_t number) {
  std::string made;
  for (char c : title) {
    unsigned char u = static_cast<unsigned char>(c);
    // One '_' for each character of a multi-byte encoding, not each byte.
    if (u >= 0x80 && u < 0xC0) continue;
    char upper = UpperAscii(c);
    if (upper == ' ' || upper == '\t') {
      // Blanks at the start are dropped and a run of them becomes one.
      if (!made.empty() && made.back() != ' ') made += ' ';
    } else {
      made += IsLabelChar(upper) ? upper : '_';
    }
  }
  while (!made.empty() && made.back() == ' ') made.pop_back();
  std::string tail = " " + std::to_string(number);
  // A 32-bit number has at most 10 digits, so tail is at most 11 characters and the subtraction
  // cannot wrap.
  size_t room = kLabelChars - tail.size();
  if (made.size() > room) {
    // The search starts at room itself, since a blank there means the words before it just fit.
    // For disk 1 room is 9: COMMANDER PRO has its blank at 9 and gives COMMANDER 1, while VELKOR
    // SUITE is cut at 6 and gives VELKOR 1.
    size_t blank = made.rfind(' ', room);
    made = blank != std::string::npos && blank > 0 ? made.substr(0, blank)
                                                   : made.substr(0, room);
  }
  if (made.empty()) return "DISK" + std::to_string(number);
  return made + tail;
}
