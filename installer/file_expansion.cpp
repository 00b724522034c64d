/*
 * Expands one compressed file into a new file that the journal puts in place. ExpandFile opens the
 * source and passes an Expansion to PlaceNewFile, which calls FillExpanded with the new file; that
 * runs the decoder through ReadCompressed and WriteExpanded and returns whether to place the file.
 * The reason for a refusal travels back in the Expansion, since the journal's own answer is only
 * yes or no. The two callbacks likewise record why they stopped the decoder.
 */
#include "installer/file_expansion.h"

#include "compress/szdd_decoder.h"
#include "installer/formatted_log_line.h"
#include "installer/install_io.h"
#include "installer/install_text.h"
#include "installer/system_file_choice.h"
#include "platform/file_io.h"

namespace {

struct ReadState {
  FileHandle file;
  int failed;
};

struct WriteState {
  FileHandle file;
  InstallObserver* observer;
  ExpansionProgress* progress;
  int failed;
  int cancelled;
};

int ReadCompressed(void* context, uint8_t* buffer, uint32_t room,
                   uint32_t* got) {
  ReadState* s = static_cast<ReadState*>(context);
  if (ReadFromFile(s->file, buffer, room, got)) return 1;
  // Lets the log tell a read error from damaged data.
  s->failed = 1;
  return 0;
}

// The decoder hands over at most 64 KiB at a time: each hand-over is a
// progress report and a chance to cancel.
int WriteExpanded(void* context, const uint8_t* data, uint32_t size) {
  WriteState* s = static_cast<WriteState*>(context);
  // Asked before the write, so a cancelled hand-over is neither written nor counted.
  if (s->observer->CancelRequested()) {
    s->cancelled = 1;
    return 0;
  }
  if (!InstallWrite(s->file, data, size)) {
    s->failed = 1;
    return 0;
  }
  // Counts expanded bytes, not the compressed ones read.
  s->progress->report.bytesDone += size;
  s->observer->ShowProgress(s->progress->report);
  return 1;
}

// One file's expansion, handed to the journal's PlaceNewFile: the source
// is open; what became of it is kept in result.
struct Expansion {
  ReadState in;
  const char* sourcePath;
  const ManifestEntry* entry;
  const char* targetPath;
  InstallObserver* observer;
  ExpansionProgress* progress;
  int keepNewer;
  int filled;  // the new file was made and handed to FillExpanded
  ExpansionResult result;
};

// Expands the source into the new file, closes both, and judges the result:
// 1 to place the file.
int FillExpanded(void* context, FileHandle file, const char* temporary) {
  Expansion* e = static_cast<Expansion*>(context);
  InstallObserver& observer = *e->observer;
  // From here on this function closes the source; ExpandFile closes it only when this was never
  // set.
  e->filled = 1;
  WriteState out = {file, &observer, e->progress, 0, 0};
  SzddSource source = {&e->in, ReadCompressed};
  SzddSink sink = {&out, WriteExpanded};
  SzddHeaderInfo header = {0, 0};
  SzddStatus status = DecodeSzdd(source, sink, &header);
  CloseFile(e->in.file);

  ExpansionResult result = ExpansionResult::kDone;
  // The callbacks' flags are judged before the decoder's status, because stopping the decoder from
  // the sink is not damage to the disk.
  if (out.cancelled) {
    result = ExpansionResult::kCancelled;
  } else if (out.failed || status == SzddStatus::kNoMemory) {
    LogFormatted(observer, "cannot write %s", e->targetPath);
    result = ExpansionResult::kFailed;
  } else if (status != SzddStatus::kOk) {
    LogFormatted(observer, "%s is damaged: %s", e->sourcePath,
                 e->in.failed ? "read error" : DescribeSzddStatus(status));
    result = ExpansionResult::kDamaged;
  } else if (header.length != e->entry->size) {
    LogFormatted(observer, "%s is damaged: %s", e->sourcePath,
                 "its size differs from the one setup.inf gives");
    result = ExpansionResult::kDamaged;
  } else if (!InstallSetWriteDate(file, e->entry->year, e->entry->month,
                                  e->entry->day)) {
    LogFormatted(observer, "cannot set the date of %s", e->targetPath);
    result = ExpansionResult::kFailed;
  }
  // The close comes first in the test so that it happens after every outcome. Its failure changes
  // only a good result, and an earlier error keeps its own cause.
  if (!InstallClose(file) && result == ExpansionResult::kDone) {
    LogFormatted(observer, "cannot write %s", e->targetPath);
    result = ExpansionResult::kFailed;
  }
  // Done after the close, as the new file's stamp is read through its path. With no file at the
  // target there is nothing to keep.
  if (result == ExpansionResult::kDone && e->keepNewer) {
    PathFacts facts;
    if (ReadPathFacts(e->targetPath, &facts) && facts.kind == PathKind::kFile) {
      SystemFileChoice choice = ChooseSystemFile(ReadFileStamp(e->targetPath),
                                                 ReadFileStamp(temporary));
      if (choice != SystemFileChoice::kReplace) {
        LogFormatted(observer,
                     choice == SystemFileChoice::kKeepNewer
                         ? "kept %s: the file there is newer"
                         : "kept %s: the file there is as new",
                     e->targetPath);
        result = ExpansionResult::kKept;
      }
    }
  }
  e->result = result;
  return result == ExpansionResult::kDone;
}

}  // namespace

ExpansionResult ExpandFile(const char* sourcePath, const ManifestEntry& entry,
                           const char* targetPath, InstallJournal& journal,
                           InstallObserver& observer,
                           ExpansionProgress& progress, int keepNewer) {
  uint64_t startBytes = progress.report.bytesDone;
  progress.report.fileName = entry.name;
  observer.ShowProgress(progress.report);
  if (observer.CancelRequested()) return ExpansionResult::kCancelled;

  // The result starts as kFailed, which stands if the journal gives up before it calls
  // FillExpanded.
  Expansion e = {{OpenFileForReading(sourcePath), 0},
                 sourcePath,
                 &entry,
                 targetPath,
                 &observer,
                 &progress,
                 keepNewer,
                 0,
                 ExpansionResult::kFailed};
  if (e.in.file == kNoFile) {
    LogFormatted(observer, "cannot read %s", sourcePath);
    return ExpansionResult::kDamaged;
  }
  if (journal.PlaceNewFile(targetPath, FillExpanded, &e, observer)) {
    return ExpansionResult::kDone;
  }
  if (!e.filled) {
    // FillExpanded never ran, so the source is still open.
    CloseFile(e.in.file);
  } else if (e.result == ExpansionResult::kDone) {
    e.result = ExpansionResult::kFailed;  // it could not be placed
  }
  // A retry starts the file's bytes over; a file kept is done with.
  if (e.result != ExpansionResult::kKept) {
    // If a file starts at 1,000,000 and fails after two hand-overs of 65,536 bytes, the count goes
    // from 1,131,072 back to 1,000,000.
    progress.report.bytesDone = startBytes;
  }
  return e.result;
}
