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
#include "engine/ui_wizard.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <shellapi.h>

#include "engine/install_from_setup.h"
#include "engine/install_log_file.h"
#include "engine/message_loader.h"
#include "engine/ui_background.h"
#include "engine/ui_choice_page.h"
#include "engine/ui_folder_browse.h"
#include "engine/ui_placement.h"
#include "engine/ui_prompts.h"
#include "engine/ui_resource_ids.h"
#include "engine/ui_text.h"
#include "engine/ui_text_pages.h"
#include "engine/ui_wizard_state.h"
#include "installer/message_table.h"
#include "installer/path_text.h"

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
const int kMaxPages = 8;

struct DiskQuestion {
  char* folder;
  unsigned size;
};

}  // namespace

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

namespace {

DWORD WINAPI InstallThread(void* parameter) {
  Wizard* wizard = static_cast<Wizard*>(parameter);
  int status = InstallTo(*wizard->setup, wizard->target, *wizard->observer);
  PostMessageA(wizard->progressPage, kDoneMessage, status, 0);
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// What every page shares.

WNDPROC sheetProc = nullptr;  // the sheet's own window procedure

LRESULT CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  LRESULT result = CallWindowProcA(sheetProc, sheet, message, wParam, lParam);
  // Each page sets the sheet's buttons as it is shown: the sheet goes back
  // to the middle then, whichever page it is.
  if (message == WM_SIZE || message == WM_DISPLAYCHANGE ||
      message == PSM_SETWIZBUTTONS ||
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
    ApplySheetTexts(wizard->sheet);
    sheetProc = reinterpret_cast<WNDPROC>(SetWindowLongA(
        wizard->sheet, GWL_WNDPROC, reinterpret_cast<LONG>(SheetProc)));
    CenterOnWorkArea(wizard->sheet);
  }
  ApplyPageTexts(page);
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

namespace {

// Welcome and destination: leaving Setup before anything was installed.
int ConfirmQuit(HWND page, const Wizard* wizard) {
  return MessageBoxA(page, MessageText(kExitSetupQuestion),
                     wizard->setup->title,
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

// Shared notifications of the pages before the install.
int HandleQuitQuery(HWND page, const NMHDR* header) {
  if (header->code != PSN_QUERYCANCEL) return 0;
  Wizard* wizard = FromPage(page);
  SetResult(page, ConfirmQuit(page, wizard) ? FALSE : TRUE);
  if (wizard) wizard->status = kInstallCancelled;
  return 1;
}

INT_PTR PageBeforeInstall(HWND page, UINT message, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM:
      DrawPicturePanel(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_NOTIFY:
      return HandleQuitQuery(page, reinterpret_cast<NMHDR*>(lParam));
  }
  return FALSE;
}

namespace {

// ---------------------------------------------------------------------------
// The pages.

INT_PTR CALLBACK WelcomeProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      InitPage(page, lParam);
      Wizard* wizard = FromPage(page);
      char text[1024];
      ComposeMessage(text, sizeof text, kWelcomeText, wizard->setup->title);
      SetDlgItemTextA(page, IDC_WELCOME_TEXT, text);
      ComposeMessage(text, sizeof text, kWelcomeTitle, wizard->setup->title);
      SetDlgItemTextA(page, IDC_HEADING, text);
      return TRUE;
    }
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code == PSN_SETACTIVE) {
        ShowPageButtons(page, PSWIZB_NEXT);
        SetResult(page, 0);
        return TRUE;
      }
      break;
  }
  return PageBeforeInstall(page, message, lParam);
}

// ", 12 KB on C:" after a line's words (the first without its comma).
void AppendSpace(char* line, int room, int index, const char* amount,
                 const char* drive) {
  char part[100];
  ComposeMessage(part, sizeof part, kSpaceOnDrive, amount, drive);
  int length = lstrlenA(line);
  if (length + lstrlenA(part) + 3 >= room) return;
  wsprintfA(line + length, "%s %s", index ? "," : "", part);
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
    lstrcpynA(needed, MessageText(kSpaceNeeded), 100);
    lstrcpynA(free, MessageText(kSpaceFree), 100);
    for (int i = 0; i < count; ++i) {
      char drive[8] = "";
      lstrcpynA(drive, drives[i].folder, 3);
      char amount[32];
      FormatKilobytes(drives[i].needed, amount);
      AppendSpace(needed, sizeof needed, i, amount, drive);
      if (drives[i].known) {
        FormatKilobytes(drives[i].available, amount);
      } else {
        lstrcpynA(amount, MessageText(kSpaceUnknown), sizeof amount);
      }
      AppendSpace(free, sizeof free, i, amount, drive);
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
    MessageBoxA(page, MessageText(kTargetNotFullPath), title,
                MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  char text[1024];
  DWORD attributes = GetFileAttributesA(folder);
  if (attributes != 0xFFFFFFFF && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ComposeMessage(text, sizeof text, kTargetIsFile, folder);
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
      ComposeMessage(text, sizeof text, kNotEnoughSpace, drive, needed,
                     available);
      MessageBoxA(page, text, title, MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
  }
  if (attributes == 0xFFFFFFFF) {
    // Made by the install itself, which removes it again if it is undone.
    ComposeMessage(text, sizeof text, kMakeFolderQuestion, folder);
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
      SetDlgItemTextA(page, IDC_HEADING, MessageText(kDestinationTitle));
      SendDlgItemMessageA(page, IDC_TARGET_EDIT, EM_LIMITTEXT, MAX_PATH - 1, 0);
      SetDlgItemTextA(page, IDC_TARGET_EDIT, wizard->target);
      EnableWindow(GetDlgItem(page, IDC_BROWSE), FolderBrowserAvailable());
      ShowSpace(page, wizard);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_TARGET_EDIT && HIWORD(wParam) == EN_CHANGE) {
        ShowSpace(page, wizard);
        return TRUE;
      }
      if (LOWORD(wParam) == IDC_BROWSE) {
        char chosen[MAX_PATH];
        if (BrowseForFolder(page, MessageText(kBrowseForTarget), chosen))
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
      break;
    }
  }
  return PageBeforeInstall(page, message, lParam);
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
    char disk[16], count[16];
    wsprintfA(disk, "%d", s.disk);
    wsprintfA(count, "%d", s.diskCount);
    ComposeMessage(text, sizeof text, kProgressDisk, disk, count);
    SetDlgItemTextA(page, IDC_DISK_TEXT, text);
  }
  ComposeMessage(text, sizeof text, kProgressFile, s.fileName);
  SetDlgItemTextA(page, IDC_FILE_TEXT, text);
  ShowDiskPicture(wizard->background, s.diskFolder, s.disk);
}

void StartInstall(HWND page, Wizard* wizard) {
  wizard->started = 1;
  DWORD id = 0;
  wizard->worker = CreateThread(nullptr, 0, InstallThread, wizard, 0, &id);
  if (!wizard->worker) {
    lstrcpynA(wizard->lastLog, MessageText(kCannotStartInstall),
              sizeof wizard->lastLog);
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
      SetDlgItemTextA(page, IDC_HEADING, MessageText(kProgressTitle));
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
      char waiting[200], disk[16];
      wsprintfA(disk, "%d", static_cast<int>(wParam));
      ComposeMessage(waiting, sizeof waiting, kWaitingForDisk, disk);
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
            SetDlgItemTextA(page, IDC_STATUS_TEXT, MessageText(kCancelling));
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
  const char* heading = MessageText(kFinishedTitle);
  int& canStart = wizard->canStart;
  canStart = 0;
  switch (wizard->status) {
    case kInstalled:
      ComposeMessage(text, sizeof text, kFinishedText, title, wizard->target);
      canStart = wizard->setup->program[0] != '\0';
      break;
    case kInstalledRestartNeeded:
      ComposeMessage(text, sizeof text, kFinishedRestartText, title,
                     wizard->target);
      break;
    case kInstallCancelled:
      heading = MessageText(kCancelledTitle);
      ComposeMessage(text, sizeof text, kCancelledText);
      break;
    default: {
      heading = MessageText(kFailedTitle);
      char last[512];
      lstrcpyA(last, wizard->reason[0] ? wizard->reason : wizard->lastLog);
      ComposeMessage(text, sizeof text, kFailedText, last);
      break;
    }
  }
  SetDlgItemTextA(page, IDC_HEADING, heading);
  SetDlgItemTextA(page, IDC_FINISH_TEXT, text);
  HWND start = GetDlgItem(page, IDC_START_PROGRAM);
  if (canStart) {
    char label[MAX_PATH + 32];
    ComposeMessage(label, sizeof label, kStartProgram, wizard->setup->program);
    SetWindowTextA(start, label);
    CheckDlgButton(page, IDC_START_PROGRAM, BST_CHECKED);
  }
  ShowWindow(start, canStart ? SW_SHOW : SW_HIDE);
  HWND readme = GetDlgItem(page, IDC_OPEN_README);
  int canRead = wizard->status == kInstalled && wizard->setup->readme[0];
  if (canRead) {
    char label[MAX_PATH + 32];
    ComposeMessage(label, sizeof label, kOpenReadme, wizard->setup->readme);
    SetWindowTextA(readme, label);
    CheckDlgButton(page, IDC_OPEN_README, BST_CHECKED);
  }
  ShowWindow(readme, canRead ? SW_SHOW : SW_HIDE);
}

// Opens Readme= from the target folder with the program Windows has for it.
void OpenReadme(HWND page, Wizard* wizard) {
  char path[MAX_PATH];
  if (lstrlenA(wizard->target) + 1 + lstrlenA(wizard->setup->readme) >=
      MAX_PATH)
    return;
  wsprintfA(path, "%s\\%s", wizard->target, wizard->setup->readme);
  HINSTANCE opened =
      ShellExecuteA(page, "open", path, nullptr, wizard->target, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(opened) > 32) return;
  char text[1024];
  ComposeMessage(text, sizeof text, kCannotOpen, path);
  MessageBoxA(page, text, wizard->setup->title, MB_OK | MB_ICONEXCLAMATION);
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
  char text[1024];
  ComposeMessage(text, sizeof text, kCannotStart, path);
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
          if (wizard->status == kInstalled && wizard->setup->readme[0] &&
              IsDlgButtonChecked(page, IDC_OPEN_README) == BST_CHECKED)
            OpenReadme(page, wizard);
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
  wizard->run = setup;
  wizard->setup = &wizard->run;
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

  // The pages in order; those of the texts and the choice only when
  // setup.ini asks for them.
  int templates[kMaxPages];
  DLGPROC procs[kMaxPages];
  int pageCount = 0;
  auto add = [&](int id, DLGPROC proc) {
    templates[pageCount] = id;
    procs[pageCount++] = proc;
  };
  add(IDD_WELCOME, WelcomeProc);
  if (setup.licenseText) add(IDD_LICENSE, LicenseProc);
  if (setup.infoBeforeText) add(IDD_INFO, InfoBeforeProc);
  add(IDD_DESTINATION, DestinationProc);
  if (setup.choices.typeCount > 0) add(IDD_CHOICE, ChoiceProc);
  add(IDD_PROGRESS, ProgressProc);
  if (setup.infoAfterText) add(IDD_INFO, InfoAfterProc);
  add(IDD_FINISH, FinishProc);
  HPROPSHEETPAGE pages[kMaxPages];
  int made = 0;
  for (int i = 0; i < pageCount; ++i) {
    PROPSHEETPAGEA page = {};
    page.dwSize = PROPSHEETPAGEA_V1_SIZE;
    // The sheet's caption is the page's title: the product's on every page.
    page.dwFlags = PSP_USETITLE;
    page.pszTitle = setup.title;
    page.hInstance = wizard->instance;
    page.pszTemplate = MAKEINTRESOURCEA(templates[i]);
    page.pfnDlgProc = procs[i];
    page.lParam = reinterpret_cast<LPARAM>(wizard);
    pages[i] = CreatePropertySheetPageA(&page);
    if (pages[i]) ++made;
  }
  INT_PTR shown = -1;
  if (made == pageCount) {
    PROPSHEETHEADERA header = {};
    header.dwSize = PROPSHEETHEADERA_V1_SIZE;
    header.dwFlags = PSH_WIZARD;
    header.hwndParent = wizard->background;
    header.hInstance = wizard->instance;
    header.pszCaption = setup.title;
    header.nPages = pageCount;
    header.phpage = pages;
    shown = PropertySheetA(&header);
  }
  // Pages made for a sheet that could not be shown go with the process.
  if (shown < 0) {
    MessageBoxA(wizard->background, MessageText(kCannotShowPages), setup.title,
                MB_OK | MB_ICONSTOP);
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
