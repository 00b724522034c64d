// Undoing an install's journal: what a rollback of the running install and
// the recovery of an interrupted one share (see install_journal.h).
#pragma once

#include "installer/install_observer.h"
#include "installer/journal_record.h"
#include "platform/file_io.h"
#include "support/record_array.h"

// The journal file: this mark, then whole JournalRecords.
extern const char kJournalFileMark[8];

// One log line of format with path in it.
void LogJournalPath(InstallObserver& observer, const char* format,
                    const char* path);
PathKind JournalPathKind(const char* path);
// Deletes a file unless it is gone already; 1 when it is gone.
int DeleteIfThere(const char* path);

// Undoes the records, newest first. 1 when all of it was undone.
int UndoRecords(const RecordArray& records, InstallObserver& observer);
// After the commit: the old copies put aside are deleted.
void DeleteOldCopies(const RecordArray& records, InstallObserver& observer);
