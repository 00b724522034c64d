#include "builder/compression_ahead.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builder/build_context.h"
#include "builder/outside_command.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "platform/program_start.h"
#include "platform/threads.h"

namespace {

struct ListedFile {
  std::string relative;  // native separators, below the base directory
  std::string name;
};

// One build's compressions ahead. The walk's file `next` is the oldest that
// may be running; those up to `started` were started (or tried), each in
// slot k % jobs.
struct Ahead {
  bool active = false;
  uint32_t jobs = 1;
  std::vector<ListedFile> files;
  size_t next = 0;
  size_t started = 0;
  std::vector<StartedProgram*> running;
  char program[kPathRoom];
  bool threadsSet = false;
};

Ahead ahead;

void ListDirectory(const std::string& full, const std::string& relative) {
  std::string pattern = full + kPathSeparator + "*.*";
  FileSearch search;
  FileEntry entry;
  for (int found = search.FindFirst(pattern.c_str(), &entry); found == 0;
       found = search.FindNext(&entry)) {
    if (entry.name[0] == '.') continue;
    if (entry.attributes & kDirectoryAttribute)
      ListDirectory(full + kPathSeparator + entry.name,
                    relative + kPathSeparator + entry.name);
    else
      ahead.files.push_back({relative, entry.name});
  }
}

// "<base>\TEMP\imsi-<k>.<extension>" for the walk's file k (from 1), as the
// system spells it.
std::string AheadPath(size_t k, const char* extension) {
  char name[64];
  snprintf(name, sizeof name, "imsi-%lu.%s", static_cast<unsigned long>(k + 1),
           extension);
  std::string path = std::string(baseDirectory) + kPathSeparator + "TEMP" +
                     kPathSeparator + name;
  char resolved[kPathRoom];
  if (ResolvePath(path.c_str(), resolved, sizeof resolved)) return resolved;
  return path;
}

void RemoveAheadFiles(size_t k) {
  for (const char* extension : {"zip", "out", "err"})
    DeleteOneFile(AheadPath(k, extension).c_str());
}

void StartNext() {
  size_t k = ahead.started++;
  const ListedFile& file = ahead.files[k];
  std::string source = std::string(baseDirectory) + kPathSeparator +
                       file.relative + kPathSeparator + file.name;
  char resolved[kPathRoom];
  if (ResolvePath(source.c_str(), resolved, sizeof resolved)) source = resolved;
  std::string staging = AheadPath(k, "zip");
  std::string output = AheadPath(k, "out");
  std::string errors = AheadPath(k, "err");
  const char* argv[] = {ahead.program, source.c_str(), staging.c_str(),
                        nullptr};
  // One that cannot be started leaves no output, as in a serial build.
  ahead.running[k % ahead.jobs] =
      StartProgram(argv, nullptr, output.c_str(), errors.c_str());
}

void StartUpToJobs() {
  while (ahead.started < ahead.files.size() &&
         ahead.started - ahead.next < ahead.jobs)
    StartNext();
}

// What the compressor printed, put out now as it would have come then. A
// line end the compressor wrote as CR LF is put out as LF, which a stream in
// text mode (Windows) turns back into CR LF.
void PutOut(const std::string& path, FILE* stream) {
  FileHandle file = OpenFileForReading(path.c_str());
  if (file == kNoFile) return;
  char buffer[4096];
  uint32_t got = 0;
  bool carriageReturn = false;  // one held back from the end of a read
  while (ReadFromFile(file, buffer, sizeof buffer, &got) && got > 0) {
    for (uint32_t i = 0; i < got; ++i) {
      if (carriageReturn && buffer[i] != '\n') fputc('\r', stream);
      carriageReturn = buffer[i] == '\r';
      if (!carriageReturn) fputc(buffer[i], stream);
    }
  }
  if (carriageReturn) fputc('\r', stream);
  CloseFile(file);
  fflush(stream);
}

int IsDigits(const char* text, size_t length) {
  if (length == 0) return 0;
  for (size_t i = 0; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return 0;
  return 1;
}

}  // namespace

int ReadCompressionJobs(uint32_t* jobs) {
  *jobs = 1;
  const char* value = getenv("DISKLOOM_JOBS");
  if (value == nullptr || value[0] == '\0') return 1;
  size_t length = strlen(value);
  if (IsDigits(value, length) && length <= 2 && atoi(value) >= 1 &&
      atoi(value) <= static_cast<int>(kMostCompressionJobs)) {
    *jobs = static_cast<uint32_t>(atoi(value));
    return 1;
  }
  // Shown with control characters escaped, as a rejected argument is.
  std::string shown;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(value);
       *c && shown.size() < 200; ++c) {
    char piece[8];
    if (*c < 0x20 || *c == 0x7F)
      snprintf(piece, sizeof piece, "\\x%02X", *c);
    else
      snprintf(piece, sizeof piece, "%c", *c);
    shown += piece;
  }
  ReportError(
      "DISKLOOM_JOBS=%s: the number of compressions side by side must be 1 "
      "to %u",
      shown.c_str(), static_cast<unsigned>(kMostCompressionJobs));
  return 0;
}

void StartCompressionsAhead(uint32_t jobs) {
  ahead = Ahead();
  if (jobs <= 1 || !FindCompressor(ahead.program)) return;
  ahead.jobs = jobs;
  std::string base(baseDirectory);
  if (PathExists("system"))
    ListDirectory(base + kPathSeparator + "system", "system");
  if (PathExists("ntsys32"))
    ListDirectory(base + kPathSeparator + "ntsys32", "ntsys32");
  ListDirectory(base + kPathSeparator + "root", "root");
  ahead.running.assign(jobs, nullptr);
  // Side by side, each compressor takes its share of the processors.
  if (getenv("COMPRESS_THREADS") == nullptr) {
    char set[32];
    unsigned share = CountProcessors() / jobs;
    snprintf(set, sizeof set, "%u", share > 0 ? share : 1);
    ahead.threadsSet = SetEnvironmentValue("COMPRESS_THREADS", set) != 0;
  }
  ahead.active = true;
  StartUpToJobs();
}

int TakeCompressionAhead(const char* nativeRelative, const FileEntry& entry,
                         const char* staging, int* taken) {
  *taken = 0;
  if (!ahead.active) return 1;
  if (ahead.next >= ahead.files.size() ||
      ahead.files[ahead.next].relative != nativeRelative ||
      ahead.files[ahead.next].name != entry.name) {
    // The tree is not what was listed: the walk goes on by itself.
    EndCompressionsAhead();
    return 1;
  }
  *taken = 1;
  StartUpToJobs();
  size_t k = ahead.next++;
  StartedProgram*& running = ahead.running[k % ahead.jobs];
  uint32_t status = 0;
  int signal = 0;
  int ended = running != nullptr && WaitForProgram(running, &status, &signal);
  running = nullptr;
  PutOut(AheadPath(k, "out"), stdout);
  PutOut(AheadPath(k, "err"), stderr);
  DeleteOneFile(AheadPath(k, "out").c_str());
  DeleteOneFile(AheadPath(k, "err").c_str());
  std::string own = AheadPath(k, "zip");
  // As RunCompressor: an end that could not be read is not judged.
  if (ended && !JudgeCompressor(entry.name, own.c_str(), status, signal))
    return 0;
  if (PathExists(own.c_str()) && !RenameFile(own.c_str(), staging)) {
    ReportError("can't rename %s to %s", own.c_str(), staging);
    DeleteOneFile(own.c_str());
    return 0;
  }
  return 1;
}

void EndCompressionsAhead() {
  if (!ahead.active) return;
  for (size_t k = ahead.next; k < ahead.started; ++k) {
    StartedProgram*& running = ahead.running[k % ahead.jobs];
    if (running != nullptr) EndProgram(running);
    running = nullptr;
    RemoveAheadFiles(k);
  }
  // What the ended compressors were writing when they were stopped.
  char pattern[kPathRoom];
  if (JoinPath(pattern, sizeof pattern, "work directory search",
               {baseDirectory, "TEMP", "*.*"})) {
    FileSearch search;
    FileEntry entry;
    for (int found = search.FindFirst(pattern, &entry); found == 0;
         found = search.FindNext(&entry)) {
      char path[kPathRoom];
      if (!(entry.attributes & kDirectoryAttribute) &&
          IsCompressionAheadFile(entry.name) &&
          JoinPath(path, sizeof path, "work file path",
                   {baseDirectory, "TEMP", entry.name}))
        DeleteOneFile(path);
    }
  }
  if (ahead.threadsSet) SetEnvironmentValue("COMPRESS_THREADS", nullptr);
  ahead = Ahead();
}

int IsCompressionAheadFile(const char* name) {
  // The compressor's own temporary name for one: ".imsi-<k>.zip.<hex>.tmp".
  if (name[0] == '.') ++name;
  if (strncmp(name, "imsi-", 5) != 0) return 0;
  const char* digits = name + 5;
  size_t count = strspn(digits, "0123456789");
  if (count == 0) return 0;
  const char* rest = digits + count;
  if (strcmp(rest, ".zip") == 0 || strcmp(rest, ".out") == 0 ||
      strcmp(rest, ".err") == 0)
    return 1;
  return strncmp(rest, ".zip.", 5) == 0 &&
         strcmp(rest + strlen(rest) - 4, ".tmp") == 0;
}
