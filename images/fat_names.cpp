/*
 * Turns the names in a host folder into the directory data that a FAT12 disk stores for them.
 * Names that WhyNameCannotBeHeld refuses must be kept out before the rest is used.
 * AssignShortNames works on a whole folder at once, PackShortName turns one of its results into 11
 * bytes, and WriteLongNameEntries puts the checksum of those bytes into the long-name parts.
 * IsSingleCaseShortName is the shared test behind aliases, entry counts and case bits, so a change
 * to it moves all three. Nothing is kept between calls.
 */
#include "images/fat_names.h"

#include <cstring>
#include <set>

#include "images/fat_format.h"
#include "images/text_case.h"

namespace {

// The characters of a short name besides A-Z and 0-9. The blank is legal in
// the format but Windows gives such names a long name, and so do we.
int IsShortNameChar(char c) {
  // strchr also finds the zero that ends its list, so a zero character needs a test of its own.
  // Lower-case letters fail here, which is why callers upper-case first.
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != '\0' && strchr("!#$%&'()-@^_`{}~", c) != nullptr);
}

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// The alias of a long name before any "~n": invalid characters become '_',
// blanks and leading dots go, the extension is what follows the last dot.
void AliasBasis(const std::string& name, std::string* base, std::string* ext) {
  std::string stripped;
  for (char c : name) {
    if (c == ' ') continue;
    if (c == '.' && stripped.empty()) continue;
    stripped += UpperAscii(c);
  }
  // "My File.tar.gz" is "MYFILE.TAR.GZ" by now. The last dot splits it, the inner dot is dropped,
  // and the cuts to 8 and 3 leave "MYFILETA" and "GZ".
  size_t dot = stripped.rfind('.');
  std::string basePart =
      dot == std::string::npos ? stripped : stripped.substr(0, dot);
  std::string extPart =
      dot == std::string::npos ? "" : stripped.substr(dot + 1);
  base->clear();
  ext->clear();
  for (char c : basePart) {
    if (c == '.') continue;
    if (base->size() < 8) *base += IsShortNameChar(c) ? c : '_';
  }
  for (char c : extPart) {
    if (ext->size() < 3) *ext += IsShortNameChar(c) ? c : '_';
  }
  if (base->empty()) *base = "_";
}

}  // namespace

std::string WhyNameCannotBeHeld(const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name.size() > kLongNameMaxChars) return "longer than 255 characters";
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    // This range test comes before the strchr below, which would take a zero character for a
    // match.
    if (u < 0x20 || u > 0x7E) return "a character outside printable ASCII";
    if (strchr("\\/:*?\"<>|", c) != nullptr) {
      return std::string("the character '") + c + "'";
    }
  }
  char last = name.back();
  if (last == ' ' || last == '.') return "a blank or dot at its end";
  return "";
}

int IsUpperShortName(const std::string& name) {
  size_t dot = name.find('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return 0;
  // "README." would otherwise pass as "README" and lose its dot. A second dot needs no test here:
  // it lands in ext, where IsShortNameChar refuses it.
  if (dot != std::string::npos && ext.empty()) return 0;
  for (char c : base) {
    if (!IsShortNameChar(c)) return 0;
  }
  for (char c : ext) {
    if (!IsShortNameChar(c)) return 0;
  }
  return 1;
}

namespace {

// 1 when the letters of part are all upper case, 2 all lower, 3 when it has
// none (either case will do), 0 when mixed.
int CaseOfPart(const std::string& part) {
  int upper = 0, lower = 0;
  for (char c : part) {
    upper |= c >= 'A' && c <= 'Z';
    lower |= c >= 'a' && c <= 'z';
  }
  return upper && lower ? 0 : upper ? 1 : lower ? 2 : 3;
}

}  // namespace

int IsSingleCaseShortName(const std::string& name) {
  // Upper-casing takes case out of the question, so this tests only lengths and characters. The
  // case of each part is then judged on the name as given.
  if (!IsUpperShortName(UpperCased(name))) return 0;
  size_t dot = name.find('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  return CaseOfPart(base) != 0 && CaseOfPart(ext) != 0;
}

uint8_t ShortNameCaseBits(const std::string& name) {
  if (!IsSingleCaseShortName(name)) return 0;
  size_t dot = name.find('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  // "setup.ini" gives 0x18 and "README.txt" 0x10. A part without letters, as in "123.txt", sets no
  // bit.
  return static_cast<uint8_t>((CaseOfPart(base) == 2 ? kCaseLowerBase : 0) |
                              (CaseOfPart(ext) == 2 ? kCaseLowerExtension : 0));
}

void PackShortName(const std::string& shortName, uint8_t packed[11]) {
  memset(packed, ' ', 11);
  size_t dot = shortName.find('.');
  std::string base =
      dot == std::string::npos ? shortName : shortName.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : shortName.substr(dot + 1);
  memcpy(packed, base.data(), base.size() < 8 ? base.size() : 8);
  memcpy(packed + 8, ext.data(), ext.size() < 3 ? ext.size() : 3);
}

std::vector<std::string> AssignShortNames(
    const std::vector<std::string>& names) {
  std::vector<std::string> result(names.size());
  std::set<std::string> taken;
  // Names that are short names already come first: an alias must not take
  // the name of a real entry. Names differ beyond case, so these never
  // collide.
  for (size_t i = 0; i < names.size(); ++i) {
    if (IsSingleCaseShortName(names[i])) {
      result[i] = UpperCased(names[i]);
      taken.insert(result[i]);
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    // An empty result marks a name the first pass left open; a short name has at least one base
    // character, so the mark is unambiguous.
    if (!result[i].empty()) continue;
    std::string upper = UpperCased(names[i]);
    // A mixed-case name such as "Readme.txt" keeps README.TXT without a tail. The name may still
    // be taken by an alias made earlier in this loop, and then it gets a tail too.
    if (IsUpperShortName(upper) && taken.count(upper) == 0) {
      result[i] = upper;
      taken.insert(upper);
      continue;
    }
    std::string base, ext;
    AliasBasis(names[i], &base, &ext);
    for (uint32_t n = 1;; ++n) {
      std::string tail = "~" + std::to_string(n);
      // The tail takes its room from the base so that both stay within 8 characters: "MYFILETA"
      // becomes "MYFILE~1", and with "~10" it becomes "MYFIL~10".
      std::string alias = base.substr(0, 8 - tail.size()) + tail;
      if (!ext.empty()) alias += "." + ext;
      if (taken.count(alias) == 0) {
        result[i] = alias;
        taken.insert(alias);
        break;
      }
    }
  }
  return result;
}

uint8_t LongNameChecksum(const uint8_t packed[11]) {
  uint8_t sum = 0;
  for (int i = 0; i < 11; ++i) {
    // Rotates the sum right by one bit, then adds the next byte modulo 256. The order of the bytes
    // therefore counts, and the blanks of the padding are summed as well.
    sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + packed[i]);
  }
  return sum;
}

uint32_t EntriesForName(const std::string& name) {
  if (IsSingleCaseShortName(name)) return 1;
  // Rounds up to whole parts: 13 characters need one part and 2 entries, 14 need two parts and 3
  // entries.
  return 1 + static_cast<uint32_t>((name.size() + kLongNamePartChars - 1) /
                                   kLongNamePartChars);
}

void WriteLongNameEntries(const std::string& name, const uint8_t packed[11],
                          uint8_t* out) {
  // The character positions skip the attribute, type and checksum bytes at 11 to 13 and the
  // cluster word at 26.
  static const int kCharOffsets[kLongNamePartChars] = {
      1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  uint32_t parts = EntriesForName(name) - 1;
  uint8_t checksum = LongNameChecksum(packed);
  for (uint32_t k = 0; k < parts; ++k) {
    // Stored last part first: entry k holds part (parts - k).
    uint32_t part = parts - k;
    uint8_t* entry = out + k * kEntryBytes;
    memset(entry, 0, kEntryBytes);
    // Parts count from 1, and 255 characters make 20 of them, so the number stays clear of the
    // 0x40 flag. A name of two parts is stored as 0x42, then 0x01.
    entry[0] = static_cast<uint8_t>(part | (k == 0 ? kLongNameLastPart : 0));
    entry[11] = kAttributeLongName;
    entry[13] = checksum;
    for (uint32_t j = 0; j < kLongNamePartChars; ++j) {
      size_t at = (part - 1) * kLongNamePartChars + j;
      // With 14 characters, part 2 holds the last one, then 0x0000, then eleven times 0xFFFF. With
      // 13 there is no terminator.
      uint16_t ch = at < name.size()    ? static_cast<uint8_t>(name[at])
                    : at == name.size() ? 0x0000
                                        : 0xFFFF;
      Put16(entry + kCharOffsets[j], ch);
    }
  }
}

std::string MakeVolumeLabel(const std::string& text, std::string* why) {
  std::string label = UpperCased(text);
  if (label.empty()) {
    *why = "a label needs at least one character";
    return "";
  }
  if (label.size() > 11) {
    *why = "a label holds at most 11 characters";
    return "";
  }
  if (label[0] == ' ') {
    *why = "a label cannot begin with a blank";
    return "";
  }
  for (char c : label) {
    if (c != ' ' && !IsShortNameChar(c)) {
      *why = std::string("a label cannot hold the character '") + c + "'";
      return "";
    }
  }
  return label;
}

std::string DefaultVolumeLabel(const std::string& folderName) {
  std::string label;
  for (char c : folderName) {
    if (label.size() == 11) break;
    char u = UpperAscii(c);
    // A leading blank becomes '_' because MakeVolumeLabel refuses one; later blanks stay. Cutting
    // "Setup Disk 1" at 11 characters leaves a blank at the end, which is then trimmed to give
    // "SETUP DISK".
    label += IsShortNameChar(u) || (u == ' ' && !label.empty()) ? u : '_';
  }
  while (!label.empty() && label.back() == ' ') label.pop_back();
  return label.empty() ? "NO NAME" : label;
}
