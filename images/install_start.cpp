/*
 * Collects the problem and note lines that tell whether a disk 1 folder can start an install.
 * CheckInstallStart lists the folder once, looks the needed pieces up in that list, then passes
 * the text of setup.ini through ReadIniSection and the resulting map to CheckSetupSection. File
 * names and ini keys are upper-cased before they become map keys, so a lookup must use capitals
 * too. Findings are only appended to the two vectors; what the caller had in them stays.
 */
#include "images/install_start.h"

#include "images/disk_folders.h"
#include "images/text_case.h"
#include "installer/path_safety.h"
#include "platform/directory_search.h"
#include "platform/file_io.h"
#include "platform/memory_blocks.h"

namespace {

// What the launcher copies from beside itself, in its order, and what each
// is for the one reading the report.
struct Piece {
  const char* name;
  const char* what;
};
const Piece kPieces[] = {
    {"launcher.exe", "the launcher"},
    {"_install.ovr", "the installer engine"},
    {"setup.ini", "the engine's settings"},
    {"setup.inf", "the manifest"},
    {"lzexpand.dll", "a file the launcher copies with the engine"},
    {"lz32.dll", "a file the launcher copies with the engine"},
};

// The longest value each key may have: the engine's buffers less the
// terminating zero, the launcher's less the byte that tells a cut value
// from a whole one as well.
struct KeyRoom {
  const char* key;
  size_t longest;
};
const KeyRoom kKeyRooms[] = {
    {"Title", 255},   {"Group", 255},  {"Target", 259},
    {"Program", 259}, {"Splash", 254},
};

// The carriage return counts as a blank because the text is split at line feeds alone, so a CR LF
// line still ends in one.
std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// "C:\..." or "\\server\share...", as the engine demands of a target.
int IsFullPath(const std::string& path) {
  char drive = path.empty() ? '\0' : UpperCased(path.substr(0, 1))[0];
  if (drive >= 'A' && drive <= 'Z' && path.size() >= 3 && path[1] == ':' &&
      path[2] == '\\') {
    return 1;
  }
  return path.size() >= 3 && path[0] == '\\' && path[1] == '\\' &&
         path[2] != '\\';
}

// The names of the plain files directly in folder, upper-cased, with the
// host's spelling.
std::map<std::string, std::string> TopLevelFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  FoundEntry found;
  std::string pattern = JoinDiskPath(folder, "*.*");
  SearchHandle search = FindFirstEntry(pattern.c_str(), &found);
  // A folder that cannot be searched gives an empty map, and CheckInstallStart then reports all
  // the pieces as missing.
  if (search == kNoSearch) return files;
  // The first entry is already in found, so the body runs before the search moves on.
  do {
    if (!(found.attributes & kFoundDirectory))
      files[UpperCased(found.name)] = found.name;
  } while (FindNextEntry(search, &found) == 0);
  CloseSearch(search);
  return files;
}

// The whole of a plain file; 0 when it cannot be read.
int ReadText(const std::string& path, std::string* text) {
  PathFacts facts;
  // The kind is asked first, so that a folder, device or pipe is turned away before the read.
  if (!ReadPathFacts(path.c_str(), &facts) || facts.kind != PathKind::kFile)
    return 0;
  BlockHandle block = nullptr;
  uint32_t size = 0;
  if (!ReadWholeFile(path.c_str(), &block, &size)) return 0;
  // Copied while the block is locked, and by length, so a zero byte in the file does not end the
  // text early.
  text->assign(static_cast<const char*>(LockBlock(block)), size);
  UnlockBlock(block);
  FreeBlock(block);
  return 1;
}

}  // namespace

int ReadIniSection(const std::string& text, const std::string& section,
                   std::map<std::string, std::string>* keys) {
  keys->clear();
  int found = 0, inside = 0;
  std::string wanted = UpperCased(section);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = Trimmed(text.substr(at, end - at));
    // Moved on before the continues below, or a skipped line would be read again for ever.
    at = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the name, so [Setup opens the same
      // section as [Setup].
      std::string name = Trimmed(line.substr(
          1, close == std::string::npos ? std::string::npos : close - 1));
      inside = UpperCased(name) == wanted;
      // Stays set through later sections. When the section occurs twice, the keys of both places
      // are gathered.
      found |= inside;
      continue;
    }
    size_t equals = line.find('=');
    if (!inside || equals == std::string::npos) continue;
    std::string key = UpperCased(Trimmed(line.substr(0, equals)));
    std::string value = Trimmed(line.substr(equals + 1));
    // Quotes go after the blanks around them, so blanks inside the quotes stay. The size test
    // keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // emplace leaves a key that is already there alone, which makes the first of two equal keys
    // win.
    keys->emplace(key, value);
  }
  return found;
}

void CheckSetupSection(const std::map<std::string, std::string>& keys,
                       std::vector<std::string>* problems,
                       std::vector<std::string>* notes) {
  auto target = keys.find("TARGET");
  if (target == keys.end() || target->second.empty()) {
    notes->push_back(
        "DISK1: setup.ini gives no Target=: a silent install needs /D=");
  } else if (!IsFullPath(target->second)) {
    problems->push_back("DISK1: setup.ini: Target=" + target->second +
                        " is not a full path such as C:\\VELKOR");
  }
  auto group = keys.find("GROUP");
  if (group != keys.end() && !group->second.empty() &&
      !IsSafeRelativePath(group->second.c_str())) {
    problems->push_back("DISK1: setup.ini: Group=" + group->second +
                        " names an unsafe folder");
  }
  for (const KeyRoom& room : kKeyRooms) {
    auto key = keys.find(UpperCased(room.key));
    // Exactly the longest length passes: a Title of 255 characters is accepted, one of 256
    // reported. Quotes that ReadIniSection dropped are not counted.
    if (key != keys.end() && key->second.size() > room.longest) {
      problems->push_back(
          std::string("DISK1: setup.ini: the value of ") + room.key + "= has " +
          std::to_string(key->second.size()) + " characters, more than the " +
          std::to_string(room.longest) + " that setup reads");
    }
  }
}

void CheckInstallStart(const std::string& disk1Folder,
                       std::vector<std::string>* problems,
                       std::vector<std::string>* notes) {
  std::map<std::string, std::string> files = TopLevelFiles(disk1Folder);
  for (const Piece& piece : kPieces) {
    // The loop goes on after a miss, so one run names all the missing pieces.
    if (files.count(UpperCased(piece.name)) == 0) {
      problems->push_back(std::string("DISK1: ") + piece.name + " (" +
                          piece.what + ") is missing: no install can start");
    }
  }
  auto ini = files.find("SETUP.INI");
  // The loop above has already reported a missing setup.ini.
  if (ini == files.end()) return;
  std::string text;
  std::map<std::string, std::string> keys;
  // Opened under the host's own spelling, since a case-sensitive host would not find it under
  // another.
  if (!ReadText(JoinDiskPath(disk1Folder, ini->second), &text)) {
    problems->push_back("DISK1: setup.ini cannot be read");
  } else if (!ReadIniSection(text, "Setup", &keys)) {
    problems->push_back("DISK1: setup.ini has no [Setup] section");
  } else {
    CheckSetupSection(keys, problems, notes);
  }
}
