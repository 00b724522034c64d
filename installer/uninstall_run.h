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

// folder: where UNINSTAL.LOG is; program: the running UNINSTAL.EXE. *left
// gets the number of installs the log still holds afterwards. The log is a
// file anyone who can write the folder can change: files it names are
// removed only inside folder or one of the `places` (the system folder, the
// Start menu's programs folder); others are kept and named.
UninstallOutcome RunUninstall(const char* folder, const char* program,
                              UninstallObserver& observer, int* left,
                              const char* const* places = nullptr,
                              int placeCount = 0);
