// What the wizard's pages share: the wizard's state, and the helpers every
// page calls. The pages of the choices and texts live in files of their own.
#pragma once

#include <windows.h>

#include "engine/engine_setup.h"
#include "engine/install_log_file.h"

struct Snapshot {
  unsigned long long bytesDone;
  unsigned long long bytesTotal;
  int disk;
  int diskCount;
  char diskFolder[MAX_PATH];
  char fileName[MAX_PATH];
};

struct Wizard;

// The observer on the worker's side: it only copies and forwards.
class PageObserver : public InstallObserver {
 public:
  explicit PageObserver(Wizard* wizard) : wizard_(wizard) {}
  void LogLine(const char* text) override;
  void ShowProgress(const InstallProgress& progress) override;
  int AskForDisk(int disk, char* folder, unsigned size) override;
  int AskRetryDamaged(int disk, const char* fileName) override;
  int CancelRequested() override;

 private:
  Wizard* wizard_;
};

struct Wizard {
  const EngineSetup* setup;  // &run
  EngineSetup run;           // the engine's setup, its manifest the files of
                             // the type and components chosen on the pages
  HINSTANCE instance;
  HWND background;
  HWND sheet;
  HWND progressPage;
  char target[MAX_PATH];
  HFONT headingFont;

  Snapshot shown;  // the progress last shown

  // Written by the worker, read once it has ended.
  char lastLog[512];  // the last line the install logged
  char reason[512];   // the line before "failed: ...", the cause that the
                      // finish page gives
  InstallLog* log;    // the install log

  // Between the pages and the worker.
  volatile LONG cancelRequested;
  HANDLE worker;
  PageObserver* observer;

  int waitingForDisk;  // the disk prompt is open
  int canStart;        // the finish page offers to start Program=
  int started;         // the worker was started
  int finished;        // the worker has ended
  int status;          // the exit status once finished
  int accepted;        // the licence was accepted
};

Wizard* FromPage(HWND page);
void SetResult(HWND page, LONG result);
// The bold heading at the top of a page and its picture panel.
void InitPage(HWND page, LPARAM lParam);
// The panel on the left of each page.
void DrawPicturePanel(const DRAWITEMSTRUCT* item);
// PSN_QUERYCANCEL on the pages before the install: asks whether to quit.
int HandleQuitQuery(HWND page, const NMHDR* header);
// Each page as it is shown: its buttons, and the sheet back in the middle.
void ShowPageButtons(HWND page, DWORD buttons);
// What the pages before the install do alike: their picture panel, and the
// quit question; each page's procedure ends with it.
INT_PTR PageBeforeInstall(HWND page, UINT message, LPARAM lParam);
