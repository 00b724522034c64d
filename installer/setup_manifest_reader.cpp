#include "installer/setup_manifest_reader.h"

#include "installer/install_text.h"
#include "installer/path_safety.h"
#include "platform/file_io.h"

namespace {

int IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly count digits at *at.
int ReadFixedDigits(const char** at, const char* end, int count,
                    uint32_t* value) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) {
    if (*at >= end || !IsDigit(**at)) return 0;
    v = v * 10 + static_cast<uint32_t>(**at - '0');
    ++*at;
  }
  *value = v;
  return 1;
}

// Blanks, then one or more digits whose value fits in 32 bits.
int ReadPaddedNumber(const char** at, const char* end, uint32_t* value) {
  while (*at < end && **at == ' ') ++*at;
  if (*at >= end || !IsDigit(**at)) return 0;
  unsigned long long v = 0;
  while (*at < end && IsDigit(**at)) {
    v = v * 10 + static_cast<unsigned>(**at - '0');
    if (v > 0xFFFFFFFFull) return 0;
    ++*at;
  }
  *value = static_cast<uint32_t>(v);
  return 1;
}

int Expect(const char** at, const char* end, char c) {
  if (*at >= end || **at != c) return 0;
  ++*at;
  return 1;
}

// The part of a line after the name: ",yyyy,mm,dd,size,reldir," to the end.
// A name may itself hold commas, so the reader looks for this tail.
int ReadTail(const char* at, const char* end, ManifestEntry* entry) {
  uint32_t year, month, day, size;
  if (!Expect(&at, end, ',') || !ReadFixedDigits(&at, end, 4, &year) ||
      !Expect(&at, end, ',') || !ReadFixedDigits(&at, end, 2, &month) ||
      !Expect(&at, end, ',') || !ReadFixedDigits(&at, end, 2, &day) ||
      !Expect(&at, end, ',') || !ReadPaddedNumber(&at, end, &size) ||
      !Expect(&at, end, ',')) {
    return 0;
  }
  // The relative folder runs to the comma that ends the line.
  if (end - at < 2 || end[-1] != ',') return 0;
  uint32_t n = static_cast<uint32_t>(end - 1 - at);
  if (n >= sizeof entry->directory) return 0;
  // The dates a FAT disk can hold, and real days.
  if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 ||
      day > 31) {
    return 0;
  }
  CopyBytes(entry->directory, at, n);
  entry->directory[n] = '\0';
  entry->year = static_cast<uint16_t>(year);
  entry->month = static_cast<uint8_t>(month);
  entry->day = static_cast<uint8_t>(day);
  entry->size = size;
  return 1;
}

}  // namespace

int ParseManifestLine(const char* text, uint32_t length, ManifestEntry* entry) {
  const char* at = text;
  const char* end = text + length;
  // No field holds a control character; a zero byte would cut a name short.
  for (const char* p = text; p < end; ++p) {
    if (static_cast<unsigned char>(*p) < 0x20) return 0;
  }
  uint32_t disk;
  if (!ReadPaddedNumber(&at, end, &disk) || !Expect(&at, end, ',')) return 0;
  if (disk < kFirstDisk || disk > kLastDisk) return 0;
  while (at < end && *at == ' ') ++at;
  const char* name = at;
  // The first place where the rest of the line is a whole tail ends the name.
  for (const char* p = name + 1; p < end; ++p) {
    if (*p != ',' || !ReadTail(p, end, entry)) continue;
    uint32_t n = static_cast<uint32_t>(p - name);
    if (n >= sizeof entry->name) return 0;
    CopyBytes(entry->name, name, n);
    entry->name[n] = '\0';
    entry->disk = static_cast<int32_t>(disk);
    return 1;
  }
  return 0;
}

int ReadManifestText(const char* text, uint32_t size, RecordArray& entries,
                     char* message, uint32_t room) {
  entries.Clear();
  message[0] = '\0';
  ManifestEntry entry;
  int lastDisk = kFirstDisk;
  int line = 0;
  for (uint32_t start = 0; start < size;) {
    ++line;
    uint32_t stop = start;
    while (stop < size && text[stop] != '\n') ++stop;
    // Every line, the last included, ends in CR LF.
    int good = stop < size && stop > start && text[stop - 1] == '\r' &&
               ParseManifestLine(text + start, stop - 1 - start, &entry) &&
               entry.disk >= lastDisk;
    if (!good) {
      FormatText(message, room, "setup.inf line %d is damaged", line);
      entries.Clear();
      return 0;
    }
    if (!IsSafeName(entry.name) || !IsSafeRelativeDirectory(entry.directory)) {
      FormatText(message, room,
                 "setup.inf line %d names an unsafe path: %s\\%s", line,
                 entry.directory, entry.name);
      entries.Clear();
      return 0;
    }
    entry.line = line;
    lastDisk = entry.disk;
    if (!entries.AppendRecord(&entry)) {
      FormatText(message, room, "setup.inf: not enough memory at line %d",
                 line);
      entries.Clear();
      return 0;
    }
    start = stop + 1;
  }
  return 1;
}

int ReadSetupManifest(const char* path, RecordArray& entries, char* message,
                      uint32_t room) {
  entries.Clear();
  BlockHandle block = nullptr;
  uint32_t size = 0;
  if (!ReadWholeFile(path, &block, &size)) {
    char cause[128];
    DescribeFileError(LastFileError(), cause, sizeof cause);
    FormatText(message, room, "cannot read %s: %s", path, cause);
    return 0;
  }
  const char* text = static_cast<const char*>(LockBlock(block));
  int ok = text != nullptr || size == 0;
  if (!ok) {
    FormatText(message, room, "setup.inf: not enough memory to read %s", path);
  } else {
    ok = ReadManifestText(text ? text : "", size, entries, message, room);
  }
  UnlockBlock(block);
  FreeBlock(block);
  return ok;
}

int ManifestDiskCount(const RecordArray& entries) {
  uint32_t count = entries.Count();
  if (count == 0) return kFirstDisk;
  ManifestEntry last;
  entries.GetRecord(&last, count - 1);
  return last.disk;
}
