// The uninstaller: undoes the newest install recorded in the uninstall log
// beside it, newest action first. It removes only what that install made
// and what has not changed since (a changed file stays and is named); a
// shared system file loses one count and goes only at zero, when the user
// says so. When no install is left, the uninstall entry, the log and the
// uninstaller itself go too (the running program at the next start).
#pragma once

#include "installer/install_observer.h"

enum UninstallOutcome {
  kUninstalled = 0,
  kUninstallFailed = 1,  // no log, a damaged log, or a step that failed
  kUninstallCancelled = 2,
  kUninstalledRestartNeeded = 3,  // files in use go at the next start
};

class UninstallObserver {
 public:
  // One line of the uninstall's report, without a line end.
  virtual void LogLine(const char* text) = 0;
  // No product counts the shared system file at path any more: 1 removes
  // it, 0 keeps it; kCannotAsk (silent) keeps it.
  virtual int AskRemoveShared(const char* path) = 0;

 protected:
  ~UninstallObserver() {}
};

// Where an install writes besides its own folder.
struct UninstallPlaces {
  const char* systemFolder;    // shared files only
  const char* programsFolder;  // the Start menu's: shortcuts in a group
  const char* windowsFolder;   // [UninstallRun] programs only
};

// folder: where UNINSTAL.LOG is; program: the running UNINSTAL.EXE. *left
// gets the number of installs the log still holds afterwards. The log is a
// file anyone who can write the folder can change: it is obeyed only when
// its seal holds (see uninstall_seal.h), else refused whole. Even then a
// file goes only inside folder, a shared file only in the system folder and
// only while it has a count, a shortcut only in a group of the programs
// folder, and nothing reached through a link; others are kept and named.
// The install's [UninstallRun] programs start first (see run_undo.h).
UninstallOutcome RunUninstall(const char* folder, const char* program,
                              UninstallObserver& observer, int* left,
                              const UninstallPlaces* places = nullptr);
