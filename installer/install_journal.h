// What an install has changed, in order, so that all of it can be undone.
// Each record is one action; undoing runs them backwards. New kinds of
// action (shortcuts, shared-file counts, ...) get a new kind and its undo.
#pragma once

#include <cstdint>

#include "installer/install_observer.h"
#include "platform/platform.h"
#include "support/record_array.h"

enum class JournalAction : int32_t {
  kMadeFolder = 1,    // path: a folder that was not there
  kPlacedFile = 2,    // path: a file that was not there
  kReplacedFile = 3,  // path: the new file; kept: the old one, put aside
  kPendingFile = 4,   // path: a file in use; kept: the new one beside it,
                      // which replaces it when Windows next starts
};

// Room for the temporary names made beside a destination path.
constexpr uint32_t kJournalPathRoom = kPathRoom + 32;

struct JournalRecord {
  int32_t action;  // a JournalAction
  char path[kJournalPathRoom];
  char kept[kJournalPathRoom];
};

class InstallJournal {
 public:
  InstallJournal();
  InstallJournal(const InstallJournal&) = delete;
  InstallJournal& operator=(const InstallJournal&) = delete;

  // Makes every missing folder along path, outermost first, recording
  // each. 1 when the whole path is a folder afterwards.
  int MakeFolders(const char* path, InstallObserver& observer);
  // Moves the complete file `temporary` into place as `target`. An old file
  // there is first put aside beside it; one that another program holds open
  // stays, and `temporary` waits beside it to replace it at the next start
  // (see ScheduleForRestart). 1 when done; 0 (and a log line) when the
  // target is a folder or read-only or cannot be moved; the temporary file
  // then stays where it was, for the caller to delete.
  int PlaceFile(const char* temporary, const char* target,
                InstallObserver& observer);

  // Hands the files waiting beside files in use to the system, to be moved
  // into place when it next starts. 1 when all were scheduled (or there
  // were none); 0 when one could not be, and the install must roll back.
  int ScheduleForRestart(InstallObserver& observer);
  // 1 when some file waits for the next start.
  int RestartNeeded() const { return restartNeeded_; }

  // Undoes everything, newest first: placed files deleted, old files moved
  // back, made folders removed. 1 when all of it was undone.
  int Rollback(InstallObserver& observer);
  // Keeps everything: the old files put aside are deleted.
  void Commit(InstallObserver& observer);

  uint32_t Count() const { return records_.Count(); }

 private:
  int Append(JournalAction action, const char* path, const char* kept);

  RecordArray records_;
  int restartNeeded_;
};
