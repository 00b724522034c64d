/*
 * Reads a setup manifest through the installer's reader and turns its records into SetLine values.
 * The path is first checked for devices and pipes, then ReadSetupManifest fills a record array,
 * which is copied out entry by entry. Only a result of 1 makes lines usable, as a failure midway
 * leaves the earlier ones in it.
 */
#include "images/set_manifest.h"

#include "installer/setup_manifest_reader.h"
#include "platform/file_io.h"
#include "support/record_array.h"

namespace {

// A FIFO or a device as setup.inf is reported, never opened: a read could
// wait for ever.
int IsPlainFile(const std::string& path, std::string* message) {
  PathFacts facts;
  // A path without facts passes here, so that the manifest reader gives the message for it.
  if (ReadPathFacts(path.c_str(), &facts) && facts.kind == PathKind::kOther) {
    *message = path + " is not a regular file (a device or a pipe)";
    return 0;
  }
  return 1;
}

}  // namespace

int ReadSetLines(const std::string& path, std::vector<SetLine>* lines,
                 std::string* message) {
  lines->clear();
  if (!IsPlainFile(path, message)) return 0;
  RecordArray entries(sizeof(ManifestEntry), RecordGrowth::kDoubling);
  char text[kManifestMessageRoom];
  // Keeps the message a valid string even if the reader writes none.
  text[0] = '\0';
  if (!ReadSetupManifest(path.c_str(), entries, text, sizeof text)) {
    *message = text;
    return 0;
  }
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    ManifestEntry entry;
    if (!entries.GetRecord(&entry, i)) {
      *message = path + ": no memory to hold its lines";
      return 0;
    }
    lines->push_back({static_cast<uint32_t>(entry.disk),
                      static_cast<uint32_t>(entry.line), entry.size, entry.name,
                      entry.directory});
  }
  return 1;
}
