// The interactive install: a wizard of four pages (welcome, destination,
// progress, finish) over the background window.
//
// The install itself runs on a worker thread, so that the pages repaint and
// answer Cancel even while one read of a slow or damaged floppy blocks for
// many seconds. The worker never touches a window of its own: its progress
// and its questions (a disk, a damaged file) are sent to the progress page,
// which shows them on the pages' thread while the worker waits. So nothing
// is shared but the cancel flag, and no lock is needed; what the worker
// logged is read once it has ended.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "engine/install_log.h"
#include "engine/interactive.h"
#include "engine/ui_background.h"
#include "engine/ui_folder_browse.h"
#include "engine/ui_placement.h"
#include "engine/ui_prompts.h"
#include "engine/ui_resource_ids.h"
#include "engine/ui_text.h"

namespace {

// Messages to the progress page. Sent by the worker: progress (lParam an
// InstallProgress), a disk question (wParam the disk, lParam a DiskQuestion),
// a damaged file (wParam the disk, lParam its name). Posted by the worker as
// its last step: the end (wParam the exit status).
const UINT kProgressMessage = WM_APP + 1;
const UINT kAskDiskMessage = WM_APP + 2;
const UINT kDamagedMessage = WM_APP + 3;
const UINT kDoneMessage = WM_APP + 4;

const int kProgressRange = 1000;
const int kPageCount = 4;

struct DiskQuestion {
  char* folder;
  unsigned size;
};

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
  const EngineSetup* setup;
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
};

Wizard* FromPage(HWND page) {
  return reinterpret_cast<Wizard*>(GetWindowLongA(page, DWL_USER));
}

void SetResult(HWND page, LONG result) {
  SetWindowLongA(page, DWL_MSGRESULT, result);
}

// ---------------------------------------------------------------------------
// The worker's side.

void PageObserver::LogLine(const char* text) {
  wizard_->log->WriteLine(text);
  // The install reports its failure, then rolls back: the cause is the line
  // just before it.
  if (wizard_->reason[0] == '\0' && text[0] == 'f' &&
      lstrcmpA(text, "failed: rolling back") == 0)
    lstrcpynA(wizard_->reason, wizard_->lastLog, sizeof wizard_->reason);
  lstrcpynA(wizard_->lastLog, text, sizeof wizard_->lastLog);
}

void PageObserver::ShowProgress(const InstallProgress& progress) {
  SendMessageA(wizard_->progressPage, kProgressMessage, 0,
               reinterpret_cast<LPARAM>(&progress));
}

int PageObserver::AskForDisk(int disk, char* folder, unsigned size) {
  DiskQuestion question = {folder, size};
  return static_cast<int>(SendMessageA(wizard_->progressPage, kAskDiskMessage,
                                       disk,
                                       reinterpret_cast<LPARAM>(&question)));
}

int PageObserver::AskRetryDamaged(int disk, const char* fileName) {
  return static_cast<int>(SendMessageA(wizard_->progressPage, kDamagedMessage,
                                       disk,
                                       reinterpret_cast<LPARAM>(fileName)));
}

int PageObserver::CancelRequested() { return wizard_->cancelRequested != 0; }

DWORD WINAPI InstallThread(void* parameter) {
  Wizard* wizard = static_cast<Wizard*>(parameter);
  int status = InstallTo(*wizard->setup, wizard->target, *wizard->observer);
  PostMessageA(wizard->progressPage, kDoneMessage, status, 0);
  return 0;
}

// ---------------------------------------------------------------------------
// What every page shares.

WNDPROC sheetProc = nullptr;  // the sheet's own window procedure

LRESULT CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  LRESULT result = CallWindowProcA(sheetProc, sheet, message, wParam, lParam);
  if (message == WM_SIZE || message == WM_DISPLAYCHANGE ||
      (message == WM_SETTINGCHANGE && wParam == SPI_SETWORKAREA)) {
    CenterOnWorkArea(sheet);
  }
  return result;
}

// Each page as it is shown: its buttons, and the sheet back in the middle.
void ShowPageButtons(HWND page, DWORD buttons) {
  PropSheet_SetWizButtons(GetParent(page), buttons);
  CenterOnWorkArea(GetParent(page));
}

// The bold heading at the top of a page and its picture panel.
void InitPage(HWND page, LPARAM lParam) {
  PROPSHEETPAGEA* sheetPage = reinterpret_cast<PROPSHEETPAGEA*>(lParam);
  Wizard* wizard = reinterpret_cast<Wizard*>(sheetPage->lParam);
  SetWindowLongA(page, DWL_USER, static_cast<LONG>(sheetPage->lParam));
  // The sheet owns the dialogs that the worker's questions open. It stands
  // in the middle of the work area, and goes back there whenever it or the
  // screen changes size.
  if (!wizard->sheet) {
    wizard->sheet = GetParent(page);
    sheetProc = reinterpret_cast<WNDPROC>(SetWindowLongA(
        wizard->sheet, GWL_WNDPROC, reinterpret_cast<LONG>(SheetProc)));
    CenterOnWorkArea(wizard->sheet);
  }
  SendDlgItemMessageA(page, IDC_HEADING, WM_SETFONT,
                      reinterpret_cast<WPARAM>(wizard->headingFont), FALSE);
}

// The panel on the left of each page: a blue field with a stack of disks.
void DrawPicturePanel(const DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  RECT r = item->rcItem;
  int height = r.bottom - r.top;
  for (int band = 0; band < 32; ++band) {
    RECT b = r;
    b.top = r.top + height * band / 32;
    b.bottom = r.top + height * (band + 1) / 32;
    HBRUSH brush = CreateSolidBrush(RGB(0, 128 - band * 3, 128 + band * 3));
    FillRect(dc, &b, brush);
    DeleteObject(brush);
  }
  int width = r.right - r.left;
  int size = width * 5 / 8;
  for (int i = 0; i < 3; ++i) {
    RECT disk;
    disk.left = r.left + (width - size) / 2 + (i - 1) * size / 6;
    disk.top = r.top + height / 3 + (i - 1) * size / 6;
    disk.right = disk.left + size;
    disk.bottom = disk.top + size;
    HBRUSH body = CreateSolidBrush(RGB(40, 40, 48));
    FillRect(dc, &disk, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    RECT inside = {disk.left + 1, disk.top + 1, disk.right - 1,
                   disk.bottom - 1};
    FillRect(dc, &inside, body);
    DeleteObject(body);
    RECT label = {disk.left + size / 6, disk.top + size / 2,
                  disk.right - size / 6, disk.bottom};
    FillRect(dc, &label, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT shutter = {disk.left + size / 4, disk.top, disk.right - size / 4,
                    disk.top + size / 3};
    FillRect(dc, &shutter, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  }
}

// Welcome and destination: leaving Setup before anything was installed.
int ConfirmQuit(HWND page, const Wizard* wizard) {
  return MessageBoxA(page,
                     "Setup has not installed anything yet.\n\nDo you want "
                     "to quit Setup?",
                     wizard->setup->title,
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Shared notifications of the pages before the install.
int HandleQuitQuery(HWND page, const NMHDR* header) {
  if (header->code != PSN_QUERYCANCEL) return 0;
  Wizard* wizard = FromPage(page);
  SetResult(page, ConfirmQuit(page, wizard) ? FALSE : TRUE);
  if (wizard) wizard->status = kInstallCancelled;
  return 1;
}

// ---------------------------------------------------------------------------
// The pages.

INT_PTR CALLBACK WelcomeProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      InitPage(page, lParam);
      Wizard* wizard = FromPage(page);
      char text[768];
      wsprintfA(text,
                "This program installs %.200s on your computer.\n\n"
                "Setup copies the files from the installation disks. Keep "
                "the disks at hand: Setup asks for each one when it needs "
                "it.\n\nChoose Next to go on, or Cancel to quit Setup.",
                wizard->setup->title);
      SetDlgItemTextA(page, IDC_WELCOME_TEXT, text);
      wsprintfA(text, "Welcome to %.200s Setup", wizard->setup->title);
      SetDlgItemTextA(page, IDC_HEADING, text);
      return TRUE;
    }
    case WM_DRAWITEM:
      DrawPicturePanel(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == PSN_SETACTIVE) {
        ShowPageButtons(page, PSWIZB_NEXT);
        SetResult(page, 0);
        return TRUE;
      }
      return HandleQuitQuery(page, header);
    }
  }
  return FALSE;
}

// The needed and free space of the folder typed, in the two lines below it.
void ShowSpace(HWND page, Wizard* wizard) {
  char typed[MAX_PATH], folder[MAX_PATH];
  GetDlgItemTextA(page, IDC_TARGET_EDIT, typed, sizeof typed);
  char needed[200] = "", free[200] = "";
  DriveSpace drives[kMaxDrives];
  int count = 0;
  char problem[256] = "";
  if (TrimFolder(typed, folder, sizeof folder) && IsFullPath(folder) &&
      NeededSpace(*wizard->setup, folder, drives, &count, problem,
                  sizeof problem)) {
    lstrcpyA(needed, "Space needed:");
    lstrcpyA(free, "Space free:");
    for (int i = 0; i < count; ++i) {
      char drive[8] = "";
      lstrcpynA(drive, drives[i].folder, 3);
      char amount[32];
      FormatKilobytes(drives[i].needed, amount);
      wsprintfA(needed + lstrlenA(needed), "%s %s on %s", i ? "," : "", amount,
                drive);
      if (drives[i].known) {
        FormatKilobytes(drives[i].available, amount);
      } else {
        lstrcpyA(amount, "unknown");
      }
      wsprintfA(free + lstrlenA(free), "%s %s on %s", i ? "," : "", amount,
                drive);
    }
  } else if (problem[0]) {
    lstrcpynA(needed, problem, sizeof needed);
  }
  SetDlgItemTextA(page, IDC_SPACE_NEEDED, needed);
  SetDlgItemTextA(page, IDC_SPACE_FREE, free);
}

// Checks the folder typed when Next is chosen; 1 to go on (the folder is
// then in wizard->target). Each refusal says why in a box.
int AcceptTarget(HWND page, Wizard* wizard) {
  const char* title = wizard->setup->title;
  char typed[MAX_PATH], folder[MAX_PATH];
  GetDlgItemTextA(page, IDC_TARGET_EDIT, typed, sizeof typed);
  if (!TrimFolder(typed, folder, sizeof folder) || !IsFullPath(folder)) {
    MessageBoxA(page,
                "Please type the full path of the folder to install into, "
                "for example C:\\PROGRAM.",
                title, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  char text[MAX_PATH + 300];
  DWORD attributes = GetFileAttributesA(folder);
  if (attributes != 0xFFFFFFFF && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    wsprintfA(text, "%s is a file, not a folder. Please choose a folder.",
              folder);
    MessageBoxA(page, text, title, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  DriveSpace drives[kMaxDrives];
  int count = 0;
  char problem[256] = "";
  if (!NeededSpace(*wizard->setup, folder, drives, &count, problem,
                   sizeof problem)) {
    MessageBoxA(page, problem, title, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    if (drives[i].known && drives[i].needed > drives[i].available) {
      char needed[32], available[32], drive[8] = "";
      FormatKilobytes(drives[i].needed, needed);
      FormatKilobytes(drives[i].available, available);
      lstrcpynA(drive, drives[i].folder, 3);
      wsprintfA(text,
                "There is not enough free space on %s: the installation "
                "needs %s there, and %s are free.\n\nFree some space, or "
                "choose a folder on another drive.",
                drive, needed, available);
      MessageBoxA(page, text, title, MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
  }
  if (attributes == 0xFFFFFFFF) {
    // Made by the install itself, which removes it again if it is undone.
    wsprintfA(text,
              "The folder %s does not exist.\n\nDo you want Setup to make it?",
              folder);
    if (MessageBoxA(page, text, title, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return 0;
  }
  lstrcpyA(wizard->target, folder);
  return 1;
}

INT_PTR CALLBACK DestinationProc(HWND page, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
  Wizard* wizard = FromPage(page);
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page, lParam);
      wizard = FromPage(page);
      SendDlgItemMessageA(page, IDC_TARGET_EDIT, EM_LIMITTEXT, MAX_PATH - 1, 0);
      SetDlgItemTextA(page, IDC_TARGET_EDIT, wizard->target);
      EnableWindow(GetDlgItem(page, IDC_BROWSE), FolderBrowserAvailable());
      ShowSpace(page, wizard);
      return TRUE;
    case WM_DRAWITEM:
      DrawPicturePanel(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_TARGET_EDIT && HIWORD(wParam) == EN_CHANGE) {
        ShowSpace(page, wizard);
        return TRUE;
      }
      if (LOWORD(wParam) == IDC_BROWSE) {
        char chosen[MAX_PATH];
        if (BrowseForFolder(page, "Choose the folder to install into:", chosen))
          SetDlgItemTextA(page, IDC_TARGET_EDIT, chosen);
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      switch (header->code) {
        case PSN_SETACTIVE:
          ShowPageButtons(page, PSWIZB_BACK | PSWIZB_NEXT);
          SetResult(page, 0);
          return TRUE;
        case PSN_WIZNEXT:
          SetResult(page, AcceptTarget(page, wizard) ? 0 : -1);
          return TRUE;
      }
      return HandleQuitQuery(page, header);
    }
  }
  return FALSE;
}

// Keeps a copy of the progress (the worker's own is gone once it goes on)
// and shows it; null shows the copy again.
void ShowSnapshot(HWND page, Wizard* wizard, const InstallProgress* progress) {
  Snapshot& s = wizard->shown;
  if (progress) {
    s.bytesDone = progress->bytesDone;
    s.bytesTotal = progress->bytesTotal;
    s.disk = progress->disk;
    s.diskCount = progress->diskCount;
    lstrcpynA(s.diskFolder, progress->diskFolder ? progress->diskFolder : "",
              sizeof s.diskFolder);
    lstrcpynA(s.fileName, progress->fileName ? progress->fileName : "",
              sizeof s.fileName);
  }
  if (s.disk <= 0) return;
  int position = 0;
  if (s.bytesTotal > 0)
    position = static_cast<int>(s.bytesDone * kProgressRange / s.bytesTotal);
  SendDlgItemMessageA(page, IDC_PROGRESS_BAR, PBM_SETPOS, position, 0);
  char text[MAX_PATH + 32];
  // A snapshot that arrives while the prompt is open is older than it.
  if (!wizard->waitingForDisk) {
    wsprintfA(text, "Disk %d of %d", s.disk, s.diskCount);
    SetDlgItemTextA(page, IDC_DISK_TEXT, text);
  }
  wsprintfA(text, "File: %s", s.fileName);
  SetDlgItemTextA(page, IDC_FILE_TEXT, text);
  ShowDiskPicture(wizard->background, s.diskFolder, s.disk);
}

void StartInstall(HWND page, Wizard* wizard) {
  wizard->started = 1;
  DWORD id = 0;
  wizard->worker = CreateThread(nullptr, 0, InstallThread, wizard, 0, &id);
  if (!wizard->worker) {
    lstrcpyA(wizard->lastLog, "Setup could not start the installation.");
    PostMessageA(page, kDoneMessage, kInstallFailed, 0);
  }
}

INT_PTR CALLBACK ProgressProc(HWND page, UINT message, WPARAM wParam,
                              LPARAM lParam) {
  Wizard* wizard = FromPage(page);
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page, lParam);
      wizard = FromPage(page);
      wizard->progressPage = page;
      SendDlgItemMessageA(page, IDC_PROGRESS_BAR, PBM_SETRANGE, 0,
                          MAKELPARAM(0, kProgressRange));
      return TRUE;
    case WM_DRAWITEM:
      DrawPicturePanel(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case kProgressMessage:
      ShowSnapshot(page, wizard, reinterpret_cast<InstallProgress*>(lParam));
      return TRUE;
    case kAskDiskMessage: {
      DiskQuestion* question = reinterpret_cast<DiskQuestion*>(lParam);
      char waiting[64];
      wsprintfA(waiting, "Waiting for disk %d", static_cast<int>(wParam));
      SetDlgItemTextA(page, IDC_DISK_TEXT, waiting);
      wizard->waitingForDisk = 1;
      int answer = AskForDiskFolder(
          wizard->instance, wizard->sheet, wizard->setup->title,
          static_cast<int>(wParam), question->folder, question->size);
      wizard->waitingForDisk = 0;
      if (!answer) wizard->cancelRequested = 1;
      SetResult(page, answer);
      return TRUE;
    }
    case kDamagedMessage: {
      int answer = AskRetryDamagedFile(wizard->sheet, wizard->setup->title,
                                       static_cast<int>(wParam),
                                       reinterpret_cast<const char*>(lParam));
      if (!answer) wizard->cancelRequested = 1;
      SetResult(page, answer);
      return TRUE;
    }
    case kDoneMessage:
      if (wizard->worker) {
        // Posting was its last step: it ends at once.
        WaitForSingleObject(wizard->worker, 10000);
        CloseHandle(wizard->worker);
        wizard->worker = nullptr;
      }
      wizard->finished = 1;
      wizard->status = static_cast<int>(wParam);
      ShowSnapshot(page, wizard, nullptr);
      PropSheet_SetWizButtons(GetParent(page), PSWIZB_NEXT);
      PropSheet_PressButton(GetParent(page), PSBTN_NEXT);
      return TRUE;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      switch (header->code) {
        case PSN_SETACTIVE:
          ShowPageButtons(page, 0);
          if (!wizard->started) StartInstall(page, wizard);
          SetResult(page, 0);
          return TRUE;
        case PSN_WIZBACK:
          SetResult(page, -1);
          return TRUE;
        case PSN_WIZNEXT:
          SetResult(page, wizard->finished ? 0 : -1);
          return TRUE;
        case PSN_QUERYCANCEL:
          // The sheet closes only through the finish page once the worker
          // has ended; a cancel is handed to the worker, which rolls back.
          if (!wizard->finished && !wizard->cancelRequested &&
              ConfirmCancelInstall(page, wizard->setup->title)) {
            wizard->cancelRequested = 1;
            SetDlgItemTextA(page, IDC_STATUS_TEXT,
                            "Cancelling: Setup is removing what it has "
                            "installed so far. Please wait.");
            EnableWindow(GetDlgItem(GetParent(page), IDCANCEL), FALSE);
          }
          SetResult(page, TRUE);
          return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

void ShowOutcome(HWND page, Wizard* wizard) {
  const char* title = wizard->setup->title;
  char text[1024];
  const char* heading = "Setup is complete";
  int& canStart = wizard->canStart;
  canStart = 0;
  switch (wizard->status) {
    case kInstalled:
      wsprintfA(text, "%.200s has been installed in %s.", title,
                wizard->target);
      canStart = wizard->setup->program[0] != '\0';
      break;
    case kInstalledRestartNeeded:
      wsprintfA(text,
                "%.200s has been installed in %s.\n\nSome files were in use "
                "and are replaced when Windows restarts: restart your "
                "computer before you use the program.",
                title, wizard->target);
      break;
    case kInstallCancelled:
      heading = "Setup was cancelled";
      lstrcpyA(text,
               "The installation was cancelled. Everything it had installed "
               "was removed: your computer is as it was before.");
      break;
    default: {
      heading = "Setup failed";
      char last[512];
      lstrcpyA(last, wizard->reason[0] ? wizard->reason : wizard->lastLog);
      wsprintfA(text,
                "The installation could not be completed, and everything it "
                "had installed was removed: your computer is as it was "
                "before.\n\n%.500s",
                last);
      break;
    }
  }
  SetDlgItemTextA(page, IDC_HEADING, heading);
  SetDlgItemTextA(page, IDC_FINISH_TEXT, text);
  HWND start = GetDlgItem(page, IDC_START_PROGRAM);
  if (canStart) {
    char label[MAX_PATH + 32];
    wsprintfA(label, "&Start %.200s now", wizard->setup->program);
    SetWindowTextA(start, label);
    CheckDlgButton(page, IDC_START_PROGRAM, BST_CHECKED);
  }
  ShowWindow(start, canStart ? SW_SHOW : SW_HIDE);
}

// Starts Program= from the target folder, as its own working folder. The
// program is named as the application, so that no search path is used.
void StartProgram(HWND page, Wizard* wizard) {
  char path[MAX_PATH], commandLine[MAX_PATH + 2];
  if (lstrlenA(wizard->target) + 1 + lstrlenA(wizard->setup->program) >=
      MAX_PATH)
    return;
  wsprintfA(path, "%s\\%s", wizard->target, wizard->setup->program);
  wsprintfA(commandLine, "\"%s\"", path);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (CreateProcessA(path, commandLine, nullptr, nullptr, FALSE, 0, nullptr,
                     wizard->target, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return;
  }
  char text[MAX_PATH + 64];
  wsprintfA(text, "Setup could not start %s.", path);
  MessageBoxA(page, text, wizard->setup->title, MB_OK | MB_ICONEXCLAMATION);
}

INT_PTR CALLBACK FinishProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  Wizard* wizard = FromPage(page);
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page, lParam);
      return TRUE;
    case WM_DRAWITEM:
      DrawPicturePanel(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      switch (header->code) {
        case PSN_SETACTIVE:
          ShowOutcome(page, wizard);
          ShowPageButtons(page, PSWIZB_FINISH);
          EnableWindow(GetDlgItem(GetParent(page), IDCANCEL), TRUE);
          SetResult(page, 0);
          return TRUE;
        case PSN_WIZFINISH:
          if (wizard->canStart &&
              IsDlgButtonChecked(page, IDC_START_PROGRAM) == BST_CHECKED)
            StartProgram(page, wizard);
          SetResult(page, FALSE);
          return TRUE;
        case PSN_QUERYCANCEL:
          // Esc on the last page closes it: the outcome stands.
          SetResult(page, FALSE);
          return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

}  // namespace

int RunInteractiveInstall(const EngineSetup& setup) {
  InitCommonControls();
  Wizard* wizard = new Wizard();
  wizard->setup = &setup;
  wizard->instance = GetModuleHandleA(nullptr);
  wizard->status = kInstallCancelled;
  // The same log as a silent install's; without it the pages still say
  // everything that happens.
  wizard->log = new InstallLog;
  if (wizard->log->Open(setup.logPath)) wizard->log->WriteHeader(setup.title);
  lstrcpynA(wizard->target, ChosenTarget(setup), sizeof wizard->target);
  PageObserver observer(wizard);
  wizard->observer = &observer;
  wizard->headingFont =
      CreateFontA(-16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  VARIABLE_PITCH | FF_SWISS, "Arial");

  wizard->background = CreateBackgroundWindow(wizard->instance, setup.title);
  ShowDiskPicture(wizard->background, setup.disk1Folder, 1);

  static const int kTemplates[kPageCount] = {IDD_WELCOME, IDD_DESTINATION,
                                             IDD_PROGRESS, IDD_FINISH};
  static const DLGPROC kProcs[kPageCount] = {WelcomeProc, DestinationProc,
                                             ProgressProc, FinishProc};
  HPROPSHEETPAGE pages[kPageCount];
  int made = 0;
  for (int i = 0; i < kPageCount; ++i) {
    PROPSHEETPAGEA page = {};
    page.dwSize = PROPSHEETPAGEA_V1_SIZE;
    // The sheet's caption is the page's title: the product's on every page.
    page.dwFlags = PSP_USETITLE;
    page.pszTitle = setup.title;
    page.hInstance = wizard->instance;
    page.pszTemplate = MAKEINTRESOURCEA(kTemplates[i]);
    page.pfnDlgProc = kProcs[i];
    page.lParam = reinterpret_cast<LPARAM>(wizard);
    pages[i] = CreatePropertySheetPageA(&page);
    if (pages[i]) ++made;
  }
  INT_PTR shown = -1;
  if (made == kPageCount) {
    PROPSHEETHEADERA header = {};
    header.dwSize = PROPSHEETHEADERA_V1_SIZE;
    header.dwFlags = PSH_WIZARD;
    header.hwndParent = wizard->background;
    header.hInstance = wizard->instance;
    header.pszCaption = setup.title;
    header.nPages = kPageCount;
    header.phpage = pages;
    shown = PropertySheetA(&header);
  }
  // Pages made for a sheet that could not be shown go with the process.
  if (shown < 0) {
    MessageBoxA(wizard->background,
                "Setup could not show its pages; nothing was installed.",
                setup.title, MB_OK | MB_ICONSTOP);
    wizard->status = kInstallFailed;
  }

  int status = wizard->status;
  if (!wizard->started) wizard->log->WriteLine("quit before installing");
  char line[32];
  wsprintfA(line, "exit status %d", status);
  wizard->log->WriteLine(line);
  delete wizard->log;
  DestroyBackgroundWindow(wizard->background);
  if (wizard->headingFont) DeleteObject(wizard->headingFont);
  delete wizard;
  return status;
}
