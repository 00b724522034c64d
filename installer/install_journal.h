// What an install has changed, in order, so that all of it can be undone.
// Each record is one action; undoing runs them backwards. New kinds of
// action (shortcuts, shared-file counts, ...) get a new kind and its undo.
//
// With a journal file the records are also written there before each
// action is taken (a record may name an action that never happened; undoing
// it then finds nothing to do). The file is held for this program alone
// while the install runs and removed when the install is committed or
// rolled back, so a file found at the next start is an interrupted install:
// RecoverInterruptedInstall undoes it.
#pragma once

#include <cstdint>

#include "installer/install_observer.h"
#include "installer/journal_record.h"
#include "platform/file_io.h"
#include "support/record_array.h"

class InstallJournal {
 public:
  InstallJournal();
  ~InstallJournal();
  InstallJournal(const InstallJournal&) = delete;
  InstallJournal& operator=(const InstallJournal&) = delete;

  // Keeps the records in the file at path too (made afresh). 1 when open.
  int OpenFile(const char* path, InstallObserver& observer);

  // Makes every missing folder along path, outermost first, recording
  // each. 1 when the whole path is a folder afterwards.
  int MakeFolders(const char* path, InstallObserver& observer);
  // Records, before they are made, that new files are about to be made
  // beside the destination `target`, so that an install interrupted before
  // it could name them removes them too. 0 when it cannot be recorded.
  int NoteFilesBeside(const char* target, InstallObserver& observer);
  // Moves the complete file `temporary` into place as `target`. An old file
  // there is first put aside beside it; one that another program holds open
  // stays, and `temporary` waits beside it to replace it at the next start
  // (see ScheduleForRestart). 1 when done; 0 (and a log line) when the
  // target is a folder or read-only or cannot be moved; the temporary file
  // then stays where it was, for the caller to delete.
  int PlaceFile(const char* temporary, const char* target,
                InstallObserver& observer);
  // Writes a new file for target and moves it into place: the file is made
  // beside target (noted first, see NoteFilesBeside) and handed open to
  // fill, which writes and closes it and gives 1 to place it (PlaceFile) or
  // 0, after its own log line, to drop it. 1 when placed; otherwise 0, with
  // a log line, and the new file is deleted.
  using FillNewFile = int (*)(void* context, FileHandle file, const char* path);
  int PlaceNewFile(const char* target, FillNewFile fill, void* context,
                   InstallObserver& observer);
  // Deletes the file at target by putting it aside beside its place, kept
  // until the install commits and moved back on rollback. 1 when done; 0
  // (and a log line) when it is read-only or cannot be moved.
  int DeleteAside(const char* target, InstallObserver& observer);

  // Adds one to the shared count of the system file at path (made 1 when it
  // had none). 1 when done; 0 and a log line when the count cannot be read
  // or written.
  int CountShared(const char* path, InstallObserver& observer);
  // Writes the product's entry in "Add/Remove Programs" (see
  // WriteUninstallEntry). 1 when done.
  int RegisterUninstall(const char* key, const char* displayName,
                        const char* uninstallString, InstallObserver& observer);
  // Keeps the digest of the uninstall log just written in the product's
  // uninstall entry (see uninstall_seal.h). 1 when done.
  int SealUninstallLog(const char* key, const char* digest,
                       InstallObserver& observer);
  // Records a shortcut about to be made at path (not there before). 1 when
  // recorded.
  int NoteShortcut(const char* path, InstallObserver& observer);
  // Records a Program Manager group made, or an item made in group (after
  // Program Manager made it). 1 when recorded.
  int NoteProgmanGroup(const char* group, InstallObserver& observer);
  int NoteProgmanItem(const char* group, const char* title,
                      InstallObserver& observer);
  // Records a change of a kind of the change table (change_kinds.h) before
  // it is made. 1 when recorded.
  int NoteChange(JournalAction action, const char* path, const char* kept,
                 InstallObserver& observer) {
    return Append(action, path, kept, observer);
  }
  // The i-th record, oldest first.
  int Record(uint32_t i, JournalRecord* record) const {
    return records_.GetRecord(record, i);
  }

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
  // Lets go of the journal file without undoing or keeping anything, as
  // when the program is killed (for tests of an interrupted install).
  void Abandon();

  uint32_t Count() const { return records_.Count(); }

 private:
  int Append(JournalAction action, const char* path, const char* kept,
             InstallObserver& observer);
  // The two halves of putting the file at target aside, whole, for a
  // rollback to move back: a fresh name beside it, made and recorded (a log
  // line with noRoom when it cannot be made), and, once the file is moved
  // there, the record of why (the file is moved back when that fails).
  int ReserveKeptName(const char* target, const char* noRoom,
                      char (&kept)[kJournalPathRoom],
                      InstallObserver& observer);
  int NoteAside(JournalAction action, const char* target, const char* kept,
                InstallObserver& observer);
  void EndFile();

  RecordArray records_;
  int restartNeeded_;
  FileHandle file_;
  char filePath_[kJournalPathRoom];
};

// Looks for the journal file an interrupted install left at path and
// undoes that install (or, had it been committed, finishes deleting the old
// copies); the file is then removed. 1 when nothing is left to do (no file,
// or all undone); 0 with a log line when another install holds the file
// now, or when something could not be undone.
int RecoverInterruptedInstall(const char* path, InstallObserver& observer);
