#include "builder/setup_manifest.h"

#include <cstdio>
#include <cstring>

#include "builder/build_driver.h"
#include "builder/builder_text.h"
#include "builder/disk_ledger.h"

static_assert(sizeof(ManifestRecord) == 264, "a manifest record is 264 bytes");

RecordArray manifestLines(sizeof(ManifestRecord));

int AddManifestLine(int32_t diskIndex, const char* text) {
  ManifestRecord record;
  memset(&record, 0, sizeof record);
  size_t length = strlen(text);
  if (length >= sizeof record.text) return 0;
  record.diskIndex = diskIndex;
  memcpy(record.text, text, length + 1);
  return manifestLines.AppendRecord(&record);
}

// The file is written in binary so that every line ends in CR LF on every
// platform, as the installer on the target expects.
static void WriteLine(FILE* file, const char* text) {
  for (const char* c = text; *c; ++c) {
    if (*c == '\n') fputc('\r', file);
    fputc(*c, file);
  }
}

int WriteManifest() {
  char formed[kPathRoom];
  if (!JoinPath(formed, sizeof formed, "manifest path",
                {baseDirectory, "DISK1", "setup.inf"}))
    return 0;
  // A setup.inf of the install library may be spelled in another case; the
  // manifest replaces it rather than standing beside it.
  char path[kPathRoom];
  if (!ResolvePath(formed, path, sizeof path)) strcpy(path, formed);
  FILE* file = fopen(path, "wb");
  if (file == nullptr) {
    ReportError("Can't Create file (%s)", formed);
    return 0;
  }
  ManifestRecord record;
  for (int32_t disk = 0; disk <= diskUsage.lastDiskIndex; ++disk) {
    for (uint32_t i = 0; i < manifestLines.Count(); ++i) {
      if (!manifestLines.GetRecord(&record, i)) continue;
      if (record.diskIndex == disk) WriteLine(file, record.text);
    }
  }
  int failed = ferror(file);
  if (fclose(file) != 0) failed = 1;
  if (failed) {
    ReportError("Can't write file (%s)", formed);
    return 0;
  }
  return 1;
}
