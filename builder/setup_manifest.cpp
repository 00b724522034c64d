#include "builder/setup_manifest.h"

#include <cstdio>
#include <cstring>

#include "builder/build_context.h"
#include "builder/disk_ledger.h"
#include "platform/directories.h"
#include "platform/file_io.h"

static_assert(sizeof(ManifestRecord) == 264, "a manifest record is 264 bytes");

RecordArray manifestLines(sizeof(ManifestRecord));

int FormatManifestLine(char (&line)[kPathRoom], int32_t diskIndex,
                       const char* name, uint32_t size, const char* relative) {
  // The fixed date 1992,01,30 is kept as it stands: the installer reads it.
  int length =
      snprintf(line, sizeof line, "%3d,%12s,1992,01,30,%8lu,%s,\n",
               diskIndex + 1, name, static_cast<unsigned long>(size), relative);
  return length >= 0 && static_cast<uint32_t>(length) < sizeof line;
}

int AddManifestLine(int32_t diskIndex, const char* text) {
  ManifestRecord record;
  memset(&record, 0, sizeof record);
  size_t length = strlen(text);
  if (length >= sizeof record.text) return 0;
  record.diskIndex = diskIndex;
  memcpy(record.text, text, length + 1);
  return manifestLines.AppendRecord(&record);
}

// Every line ends in CR LF on every platform, as the installer on the target
// expects.
static int WriteLine(FileHandle file, const char* text) {
  char converted[2 * kPathRoom];
  uint32_t used = 0;
  for (const char* c = text; *c; ++c) {
    if (*c == '\n') converted[used++] = '\r';
    converted[used++] = *c;
  }
  return WriteToFile(file, converted, used);
}

int WriteManifest() {
  char path[kPathRoom];
  if (!JoinPath(path, sizeof path, "manifest path",
                {baseDirectory, "DISK1", "setup.inf"}))
    return 0;
  // Written beside and moved into place whole. A setup.inf of the install
  // library may be spelled in another case; the manifest replaces it rather
  // than standing beside it.
  // Room for the temporary name's additions to a path of full length.
  char temporary[kPathRoom + 32];
  FileHandle file = CreateFileBeside(path, temporary, sizeof temporary);
  if (file == kNoFile) {
    ReportError("Can't Create file (%s)", path);
    return 0;
  }
  int written = 1;
  ManifestRecord record;
  for (int32_t disk = 0; disk <= diskUsage.lastDiskIndex; ++disk) {
    for (uint32_t i = 0; written && i < manifestLines.Count(); ++i) {
      if (!manifestLines.GetRecord(&record, i)) continue;
      if (record.diskIndex == disk) written = WriteLine(file, record.text);
    }
  }
  if (!CloseFile(file)) written = 0;
  if (!written) {
    DeleteOneFile(temporary);
    ReportError("Can't write file (%s)", path);
    return 0;
  }
  if (!MoveFileIntoPlace(temporary, path)) {
    DeleteOneFile(temporary);
    ReportError("Can't Create file (%s)", path);
    return 0;
  }
  return 1;
}
