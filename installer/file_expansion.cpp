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
  s->failed = 1;
  return 0;
}

// The decoder hands over at most 64 KiB at a time: each hand-over is a
// progress report and a chance to cancel.
int WriteExpanded(void* context, const uint8_t* data, uint32_t size) {
  WriteState* s = static_cast<WriteState*>(context);
  if (s->observer->CancelRequested()) {
    s->cancelled = 1;
    return 0;
  }
  if (!InstallWrite(s->file, data, size)) {
    s->failed = 1;
    return 0;
  }
  s->progress->report.bytesDone += size;
  s->observer->ShowProgress(s->progress->report);
  return 1;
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

  ReadState in = {OpenFileForReading(sourcePath), 0};
  if (in.file == kNoFile) {
    LogFormatted(observer, "cannot read %s%s", sourcePath, "");
    return ExpansionResult::kDamaged;
  }
  char temporary[kJournalPathRoom];
  if (!journal.NoteFilesBeside(targetPath, observer)) {
    CloseFile(in.file);
    return ExpansionResult::kFailed;
  }
  WriteState out = {
      InstallCreateFileBeside(targetPath, temporary, sizeof temporary),
      &observer, &progress, 0, 0};
  if (out.file == kNoFile) {
    CloseFile(in.file);
    LogFormatted(observer, "cannot create a file in the folder of %s%s",
                 targetPath, "");
    return ExpansionResult::kFailed;
  }

  SzddSource source = {&in, ReadCompressed};
  SzddSink sink = {&out, WriteExpanded};
  SzddHeaderInfo header = {0, 0};
  SzddStatus status = DecodeSzdd(source, sink, &header);
  CloseFile(in.file);

  ExpansionResult result = ExpansionResult::kDone;
  if (out.cancelled) {
    result = ExpansionResult::kCancelled;
  } else if (out.failed || status == SzddStatus::kNoMemory) {
    LogFormatted(observer, "cannot write %s%s", targetPath, "");
    result = ExpansionResult::kFailed;
  } else if (status != SzddStatus::kOk) {
    LogFormatted(observer, "%s is damaged: %s", sourcePath,
        in.failed ? "read error" : DescribeSzddStatus(status));
    result = ExpansionResult::kDamaged;
  } else if (header.length != entry.size) {
    LogFormatted(observer, "%s is damaged: %s", sourcePath,
        "its size differs from the one setup.inf gives");
    result = ExpansionResult::kDamaged;
  } else if (!InstallSetWriteDate(out.file, entry.year, entry.month,
                                  entry.day)) {
    LogFormatted(observer, "cannot set the date of %s%s", targetPath, "");
    result = ExpansionResult::kFailed;
  }
  if (!InstallClose(out.file) && result == ExpansionResult::kDone) {
    LogFormatted(observer, "cannot write %s%s", targetPath, "");
    result = ExpansionResult::kFailed;
  }
  if (result == ExpansionResult::kDone && keepNewer) {
    PathFacts facts;
    if (ReadPathFacts(targetPath, &facts) && facts.kind == PathKind::kFile) {
      SystemFileChoice choice =
          ChooseSystemFile(ReadFileStamp(targetPath), ReadFileStamp(temporary));
      if (choice != SystemFileChoice::kReplace) {
        LogFormatted(observer,
            choice == SystemFileChoice::kKeepNewer
                ? "kept %s: the file there is newer%s"
                : "kept %s: the file there is as new%s",
            targetPath, "");
        result = ExpansionResult::kKept;
      }
    }
  }
  if (result == ExpansionResult::kDone &&
      !journal.PlaceFile(temporary, targetPath, observer)) {
    result = ExpansionResult::kFailed;
  }
  if (result == ExpansionResult::kKept) {
    InstallTidyDelete(temporary);
  } else if (result != ExpansionResult::kDone) {
    InstallTidyDelete(temporary);
    // A retry starts the file's bytes over.
    progress.report.bytesDone = startBytes;
  }
  return result;
}
