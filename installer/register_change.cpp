/*
 * Registers the libraries that setup.ini lists, in three passes. The first turns the entries into
 * checked full paths and fills the list of changes that the other two read. The second journals
 * the libraries already on disk, and the third journals and registers them one by one. A pass
 * stops at its first failure and returns 0.
 */
#include "installer/register_change.h"

#include "installer/formatted_log_line.h"
#include "installer/install_io.h"
#include "installer/install_text.h"
#include "installer/journal_undo.h"
#include "installer/path_text.h"
#include "installer/register_undo.h"
#include "platform/file_io.h"

namespace {

// 1 for a full path, "C:/" taken as well as "C:\".
int FullPath(const char* path) {
  return (path[0] && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
         (path[0] == '\\' && path[1] == '\\') || path[0] == '/';
}

}  // namespace

int PrepareRegistrations(const RecordArray& entries,
                         const PlaceholderFolders& folders,
                         RecordArray& changes, InstallObserver& observer) {
  RegisterEntry entry;
  RegisterChange change;
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    entries.GetRecord(&entry, i);
    // Carries over the fields besides the path, such as the line number that later messages quote;
    // the path is replaced by its expanded form next.
    change = entry;
    if (!ExpandPlaceholders(entry.path, folders, change.path,
                            sizeof change.path)) {
      LogFormatted(observer,
                   "setup.ini line %d: the path is too long once its "
                   "placeholders are filled in, or names a folder this "
                   "install has none of",
                   entry.line);
      return 0;
    }
    if (!FullPath(change.path)) {
      LogFormatted(observer, "setup.ini line %d: %s is not a full path",
                   entry.line, change.path);
      return 0;
    }
    // Judged on the expanded path, because the placeholders decide where it leads. An absent
    // folder contains nothing, so then only the other one can match.
    if (!IsInsideFolder(change.path, folders.app) &&
        !IsInsideFolder(change.path, folders.sys)) {
      LogFormatted(observer,
                   "setup.ini line %d: %s lies outside the target and system "
                   "folders: it is not registered",
                   entry.line, change.path);
      return 0;
    }
    if (!changes.AppendRecord(&change)) {
      observer.LogLine("out of memory for the libraries to register");
      return 0;
    }
  }
  return 1;
}

// Records the paths that are a file at the moment of the call, so the result depends on when it
// runs. A path with no file is skipped and is no error.
int NoteLibrariesBefore(const RecordArray& changes, InstallJournal& journal,
                        InstallObserver& observer) {
  RegisterChange change;
  for (uint32_t i = 0; i < changes.Count(); ++i) {
    changes.GetRecord(&change, i);
    if (JournalPathKind(change.path) == PathKind::kFile &&
        !journal.NoteChange(JournalAction::kLibraryBefore, change.path, "",
                            observer)) {
      return 0;
    }
  }
  return 1;
}

int ApplyRegistrations(const RecordArray& changes, InstallJournal& journal,
                       InstallObserver& observer) {
  RegisterChange change;
  // Ten characters and the zero, enough for a code such as 0x80004005.
  char code[11];
  for (uint32_t i = 0; i < changes.Count(); ++i) {
    changes.GetRecord(&change, i);
    // Tested before the journal entry is made, so that a missing library leaves no registration to
    // undo.
    if (JournalPathKind(change.path) != PathKind::kFile) {
      LogFormatted(observer,
                   "setup.ini line %d: the library %s is not there to register",
                   change.line, change.path);
      return 0;
    }
    // First in the journal: a kill during the call is undone too.
    if (!journal.NoteChange(JournalAction::kRegisteredLibrary, change.path, "",
                            observer)) {
      return 0;
    }
    uint32_t result = 0;
    SelfRegisterResult done = InstallSelfRegister(change.path, &result);
    FormatResultCode(result, code);
    if (done == SelfRegisterResult::kDone) {
      LogFormatted(observer, "registered %s", change.path);
      continue;
    }
    // Here result is a system error number; when DllRegisterServer itself failed it is an HRESULT,
    // which is why the messages print it differently.
    if (done == SelfRegisterResult::kNotLoaded) {
      LogFormatted(observer, "cannot load %s to register it (error %u)",
                   change.path, result);
    } else if (done == SelfRegisterResult::kNoExport) {
      LogFormatted(observer,
                   "%s has no DllRegisterServer: it cannot be registered",
                   change.path);
    } else {
      LogFormatted(observer, "DllRegisterServer of %s failed with HRESULT %s",
                   change.path, code);
    }
    // Libraries registered before this one keep their journal entries, and so does this one, so
    // that an undo can reach them.
    return 0;
  }
  return 1;
}
