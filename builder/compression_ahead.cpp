#include "builder/compression_ahead.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builder/build_context.h"
#include "builder/outside_command.h"
#include "builder/program_tree.h"
#include "platform/directories.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/memory_blocks.h"
#include "platform/name_lookup.h"
#include "platform/path_room.h"
#include "platform/program_start.h"
#include "platform/threads.h"
#include "support/directory_path.h"

namespace {

struct ListedFile {
  std::string relative;  // native separators, below the base directory
  std::string name;
};

// A compression side by side: its own thread starts the compressor and
// watches it end, so that starting one (a process start costs far more than
// the walk's own work for a small file) never holds up the walk. The walk's
// thread hands it a file (`go`), learns that the compressor has ended or
// could not be started (`done`), and alone reads its end and releases it.
struct Slot {
  PlatformThread* thread = nullptr;
  ThreadSemaphore* go = nullptr;
  ThreadSemaphore* done = nullptr;
  bool busy = false;                  // handed a file, `done` not yet taken
  size_t file = 0;                    // the walk's index of that file
  StartedProgram* running = nullptr;  // set under the lock; null: not started
  std::string printed[2];  // what it wrote to standard output and error
};

// One build's compressions ahead. The walk's file `next` is the oldest that
// may be running; those up to `started` were handed out, each to slot
// k % jobs.
struct Ahead {
  bool active = false;
  uint32_t jobs = 1;
  std::vector<ListedFile> files;
  size_t next = 0;
  size_t started = 0;
  std::vector<Slot> slots;
  ThreadLock* lock = nullptr;
  bool ending = false;    // under the lock: stop what starts from now on
  bool quitting = false;  // the slots' threads leave at their next file
  std::string folder;     // TEMP\ahead below the base, as the system spells it
  char program[kPathRoom];
  bool threadsSet = false;
};

Ahead ahead;

// The files of the program tree, listed by the walk that is to take them,
// so that the two agree unless the tree changes in between.
void ListProgramTree() {
  char start[kPathRoom];
  if (!GetWorkingDirectory(start, sizeof start)) return;
  WalkProgramTree(TreeWalk::kList,
                  [](const FileEntry& entry, const TreePlace& place) {
                    ahead.files.push_back({place.nativeRelative, entry.name});
                    return 1;
                  });
  ChangeDirectory(start);
}

// "<base>\TEMP\ahead\<slot>": the folder of one slot (from 1). Folders of
// their own keep TEMP itself as a serial build changes it, so that the
// walk's own look-ups there stay cheap, and let a finished compression's
// file leave its folder while the other compressors write into theirs.
std::string SlotFolder(size_t slot) {
  return ahead.folder + kPathSeparator + std::to_string(slot + 1);
}

// "<slot folder>\imsi-<k>.<extension>": the walk's file k (from 1) for the
// staging file, the slot's number for what its compressor prints. The names
// are this build's own, in folders it made, so they need no case lookup.
std::string AheadPath(size_t k, size_t named, const char* extension) {
  char name[64];
  snprintf(name, sizeof name, "imsi-%lu.%s",
           static_cast<unsigned long>(named + 1), extension);
  return SlotFolder(k % ahead.jobs) + kPathSeparator + name;
}

std::string StagingPath(size_t k) { return AheadPath(k, k, "zip"); }

// A slot's files for what its compressor prints are kept from one
// compression to the next (truncated when one starts): a folder that keeps
// gaining and losing small files makes some file systems slow to create
// the next.
std::string PrintedPath(size_t k, const char* extension) {
  return AheadPath(k, k % ahead.jobs, extension);
}

std::string ReadPrinted(const std::string& path) {
  std::string text;
  BlockHandle block = nullptr;
  uint32_t size = 0;
  if (!ReadWholeFile(path.c_str(), &block, &size)) return text;
  if (const char* bytes = static_cast<const char*>(LockBlock(block)))
    text.assign(bytes, size);
  UnlockBlock(block);
  FreeBlock(block);
  return text;
}

// A slot's thread: one compression per file handed to it.
void RunSlot(void* context) {
  Slot* slot = static_cast<Slot*>(context);
  for (;;) {
    WaitThreadSemaphore(slot->go);
    if (ahead.quitting) return;
    const ListedFile& file = ahead.files[slot->file];
    std::string source = std::string(baseDirectory) + kPathSeparator +
                         file.relative + kPathSeparator + file.name;
    char resolved[kPathRoom];
    if (ResolvePath(source.c_str(), resolved, sizeof resolved))
      source = resolved;
    std::string staging = StagingPath(slot->file);
    std::string output = PrintedPath(slot->file, "out");
    std::string errors = PrintedPath(slot->file, "err");
    const char* argv[] = {ahead.program, source.c_str(), staging.c_str(),
                          nullptr};
    // One that cannot be started leaves no output, as in a serial build.
    StartedProgram* running =
        StartProgram(argv, nullptr, output.c_str(), errors.c_str());
    EnterThreadLock(ahead.lock);
    slot->running = running;
    bool ending = ahead.ending;
    LeaveThreadLock(ahead.lock);
    if (running != nullptr) {
      if (ending) StopProgram(running);
      WatchProgram(running);
    }
    // One that was not started printed nothing (its slot's files may still
    // hold what the one before it printed).
    slot->printed[0] = running != nullptr ? ReadPrinted(output) : "";
    slot->printed[1] = running != nullptr ? ReadPrinted(errors) : "";
    PostThreadSemaphore(slot->done);
  }
}

void StartNext() {
  size_t k = ahead.started++;
  Slot& slot = ahead.slots[k % ahead.jobs];
  slot.file = k;
  slot.busy = true;
  PostThreadSemaphore(slot.go);
}

void StartUpToJobs() {
  while (ahead.started < ahead.files.size() &&
         ahead.started - ahead.next < ahead.jobs)
    StartNext();
}

// Waits for the slot's compression; its program (null when it could not be
// started), which has ended.
StartedProgram* TakeSlot(Slot* slot) {
  WaitThreadSemaphore(slot->done);
  slot->busy = false;
  StartedProgram* running = slot->running;
  slot->running = nullptr;
  return running;
}

// The slots' threads and what they share; 0 when they cannot all be made.
int StartSlots() {
  ahead.lock = CreateThreadLock();
  if (ahead.lock == nullptr) return 0;
  ahead.slots.resize(ahead.jobs);
  for (Slot& slot : ahead.slots) {
    slot.go = CreateThreadSemaphore();
    slot.done = CreateThreadSemaphore();
    if (slot.go == nullptr || slot.done == nullptr) return 0;
    slot.thread = StartThread(RunSlot, &slot);
    if (slot.thread == nullptr) return 0;
  }
  return 1;
}

// Ends the slots' threads, none of them busy, and releases what they shared.
void EndSlots() {
  ahead.quitting = true;
  for (Slot& slot : ahead.slots) {
    if (slot.thread != nullptr) {
      PostThreadSemaphore(slot.go);
      JoinThread(slot.thread);
    }
    if (slot.go != nullptr) DestroyThreadSemaphore(slot.go);
    if (slot.done != nullptr) DestroyThreadSemaphore(slot.done);
  }
  ahead.slots.clear();
  if (ahead.lock != nullptr) DestroyThreadLock(ahead.lock);
  ahead.lock = nullptr;
}

// What the compressor printed, put out now as it would have come then. A
// line end the compressor wrote as CR LF is put out as LF, which a stream in
// text mode (Windows) turns back into CR LF.
// Written in one call: standard error has no buffer, and a byte at a time
// would cost a write each.
void PutOut(const std::string& text, FILE* stream) {
  if (text.empty()) return;
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n')
      lines += text[i];
  fwrite(lines.data(), 1, lines.size(), stream);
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
  ahead.folder = base + kPathSeparator + "TEMP";
  char resolved[kPathRoom];
  if (ResolvePath(ahead.folder.c_str(), resolved, sizeof resolved))
    ahead.folder = resolved;
  ahead.folder += kPathSeparator;
  ahead.folder += kAheadFolder;
  // Without folders of their own the walk compresses each file itself.
  if (!PathExists(ahead.folder.c_str()) &&
      !MakeOneDirectory(ahead.folder.c_str()))
    return;
  for (size_t slot = 0; slot < jobs; ++slot) {
    std::string folder = SlotFolder(slot);
    if (!PathExists(folder.c_str()) && !MakeOneDirectory(folder.c_str())) {
      RemoveCompressionsAheadFolder(ahead.folder.c_str());
      return;
    }
  }
  ListProgramTree();
  // Side by side, each compressor takes its share of the processors.
  if (getenv("COMPRESS_THREADS") == nullptr) {
    char set[32];
    unsigned share = CountProcessors() / jobs;
    snprintf(set, sizeof set, "%u", share > 0 ? share : 1);
    ahead.threadsSet = SetEnvironmentValue("COMPRESS_THREADS", set) != 0;
  }
  ahead.active = true;
  // Without threads the walk compresses each file itself.
  if (!StartSlots()) {
    EndCompressionsAhead();
    return;
  }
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
  Slot& slot = ahead.slots[k % ahead.jobs];
  StartedProgram* running = TakeSlot(&slot);
  uint32_t status = 0;
  int signal = 0;
  int ended = running != nullptr && WaitForProgram(running, &status, &signal);
  PutOut(slot.printed[0], stdout);
  PutOut(slot.printed[1], stderr);
  std::string own = StagingPath(k);
  // As RunCompressor: an end that could not be read is not judged.
  if (ended && !JudgeCompressor(entry.name, own.c_str(), status, signal))
    return 0;
  // One that wrote nothing is found missing by the walk, as in place.
  if (!RenameFile(own.c_str(), staging) && PathExists(own.c_str())) {
    ReportError("can't rename %s to %s", own.c_str(), staging);
    DeleteOneFile(own.c_str());
    return 0;
  }
  return 1;
}

void EndCompressionsAhead() {
  if (!ahead.active) return;
  if (ahead.lock != nullptr) {
    EnterThreadLock(ahead.lock);
    ahead.ending = true;
    for (Slot& slot : ahead.slots)
      if (slot.busy && slot.running != nullptr) StopProgram(slot.running);
    LeaveThreadLock(ahead.lock);
  }
  for (Slot& slot : ahead.slots) {
    if (!slot.busy) continue;
    StartedProgram* running = TakeSlot(&slot);
    if (running != nullptr) WaitForProgram(running, nullptr, nullptr);
  }
  EndSlots();
  // Every staging and printed file of the compressions still ahead, and
  // what the ended compressors were writing when they were stopped.
  RemoveCompressionsAheadFolder(ahead.folder.c_str());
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

namespace {

void RemoveAheadFiles(const std::string& folder) {
  std::string pattern = folder + kPathSeparator + "*.*";
  FileSearch search;
  FileEntry entry;
  for (int found = search.FindFirst(pattern.c_str(), &entry); found == 0;
       found = search.FindNext(&entry)) {
    if (!(entry.attributes & kDirectoryAttribute) &&
        IsCompressionAheadFile(entry.name))
      DeleteOneFile((folder + kPathSeparator + entry.name).c_str());
  }
}

}  // namespace

void RemoveCompressionsAheadFolder(const char* folder) {
  std::string ahead(folder);
  std::string pattern = ahead + kPathSeparator + "*.*";
  FileSearch search;
  FileEntry entry;
  std::vector<std::string> slots;
  for (int found = search.FindFirst(pattern.c_str(), &entry); found == 0;
       found = search.FindNext(&entry)) {
    size_t length = strlen(entry.name);
    if ((entry.attributes & kDirectoryAttribute) &&
        IsDigits(entry.name, length))
      slots.push_back(ahead + kPathSeparator + entry.name);
  }
  for (const std::string& slot : slots) {
    RemoveAheadFiles(slot);
    RemoveOneDirectory(slot.c_str());
  }
  // Anything else in them is not this program's: then it stays.
  RemoveOneDirectory(folder);
}
