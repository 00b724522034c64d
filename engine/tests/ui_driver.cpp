// Drives the interactive engine's pages as a user would, from another
// process: finds the wizard and the boxes by caption and controls, presses
// their buttons once they are enabled, answers the disk prompts, and takes a
// picture of the screen at each page. Every wait is bounded; on a timeout it
// lists the windows it saw and ends with 1.
//
//   ui_driver TITLE TARGET [--shots DIR] [--swap FLOPPY SET] [--mend BAD GOOD]
//             [--cancel-at-prompt] [--keys] [--start-program] [--quit]
//             [--cancel-at-licence] [--type N] [--untick N]
//
// --swap: a disk prompt is answered by emptying FLOPPY and copying
// SET\DISKn into it. --mend: a damaged-file box is answered by copying GOOD
// over BAD and choosing Retry. --cancel-at-prompt: the first disk prompt is
// answered with Cancel, and the question that follows with Yes. --keys: the
// pages are driven with the keyboard alone (Esc on the welcome page, N to
// stay, Enter on each page and on the question, Esc on the finish page) and
// TARGET must be the folder the page proposes. Licence and information
// pages are passed with Next, or Enter with --keys (the licence accepted
// first, with Alt+A under --keys; with
// --cancel-at-licence declined and Setup left); on the choice page --type N
// picks the Nth type and --untick N clears the Nth component's box. The
// finish page's read-me box is cleared. --start-program: the finish
// page's "Start" box is left as it is instead of cleared. --quit: Cancel on
// the welcome page, and Yes to the question whether to quit. The driver ends
// with the engine's exit status in its last line ("engine exit status N") and 0
// when all went as expected.
//
//   ui_driver TITLE - --uninstall [--shots DIR]
//
// drives UNINSTAL.EXE instead: its question is answered Yes, a question about
// a shared file No, and its finish message is read and closed.
//
//   ui_driver TITLE - --refusal
//
// reads and closes the message box with which the engine stops before its
// wizard (a bad setup.ini), then reports the engine's exit status.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui_resource_ids.h"

namespace {

const int kWizardNext = 0x3024;  // the sheet's own Next button
const int kWizardFinish = 0x3025;
const DWORD kWaitMs = 60000;

std::string title, shotsFolder;
std::string swapFloppy, swapSet;
std::string mendBad, mendGood;
bool cancelAtPrompt = false;
bool useKeys = false;
bool startProgram = false;
bool quitAtWelcome = false;
bool cancelAtLicense = false;
int chooseType = -1;  // --type N: the Nth radio button of the choice page
int untick = -1;      // --untick N: the Nth component's box cleared
int shotNumber = 0;

std::string TextOf(HWND window) {
  char text[2048] = "";
  DWORD_PTR got = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text,
                      reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                      &got);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopWindows() {
  std::vector<HWND> found;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A visible dialog with the product's caption that has a control `id`.
HWND FindDialogWith(int id, HWND except = nullptr) {
  for (HWND w : TopWindows()) {
    if (w == except || !IsWindowVisible(w) || ClassOf(w) != "#32770") continue;
    if (TextOf(w) != title) continue;
    if (GetDlgItem(w, id)) return w;
  }
  return nullptr;
}

void ListWindows() {
  fprintf(stderr, "windows seen:\n");
  for (HWND w : TopWindows()) {
    if (!IsWindowVisible(w)) continue;
    fprintf(stderr, "  [%s] \"%s\"\n", ClassOf(w).c_str(), TextOf(w).c_str());
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      fprintf(stderr, "    %d [%s] \"%s\"\n", GetDlgCtrlID(c),
              ClassOf(c).c_str(), TextOf(c).c_str());
  }
}

[[noreturn]] void Fail(const std::string& why) {
  fprintf(stderr, "ui_driver: %s\n", why.c_str());
  ListWindows();
  fflush(stderr);
  ExitProcess(1);
}

template <typename Condition>
void WaitFor(const std::string& what, Condition condition) {
  DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > kWaitMs) Fail("timed out waiting for " + what);
    Sleep(50);
  }
}

// A picture of the screen; `settle` lets every window finish painting.
void Shoot(const char* name, DWORD settle = 700) {
  if (shotsFolder.empty()) return;
  Sleep(settle);
  int width = GetSystemMetrics(SM_CXSCREEN),
      height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  DWORD rowBytes = (width * 3 + 3) & ~3u, imageBytes = rowBytes * height;
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + imageBytes;
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%s\\%d-%s.bmp", shotsFolder.c_str(),
           ++shotNumber, name);
  FILE* out = fopen(path, "wb");
  if (out) {
    fwrite(&file, sizeof file, 1, out);
    fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
    fwrite(bits, 1, imageBytes, out);
    fclose(out);
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

HWND CurrentPage(HWND sheet) {
  DWORD_PTR page = 0;
  SendMessageTimeoutA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_ABORTIFHUNG,
                      5000, &page);
  return reinterpret_cast<HWND>(page);
}

// Waits until the sheet shows the page that has control `id`.
HWND WaitForPage(HWND sheet, int id, const char* name) {
  HWND page = nullptr;
  WaitFor(std::string("the ") + name + " page", [&] {
    page = CurrentPage(sheet);
    return page && GetDlgItem(page, id) && IsWindowVisible(page);
  });
  return page;
}

void Press(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  WaitFor("button " + std::to_string(id) + " to be enabled",
          [&] { return button && IsWindowEnabled(button); });
  // Posted: the press may open a modal box, which a sent message would wait
  // for.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// A radio button or check box clicked as a user would: it changes its own
// state and tells its page.
void Click(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  WaitFor("button " + std::to_string(id) + " to be shown", [&] {
    return button && IsWindowEnabled(button) && IsWindowVisible(button);
  });
  PostMessageA(button, BM_CLICK, 0, 0);
}

void PressSheetButton(HWND sheet, int button, int id) {
  HWND control = GetDlgItem(sheet, id);
  WaitFor("the sheet's button " + std::to_string(id) + " to be enabled", [&] {
    return control && IsWindowEnabled(control) && IsWindowVisible(control);
  });
  PostMessageA(sheet, PSM_PRESSBUTTON, button, 0);
}

// One key typed into `window`, brought to the front first, as a user would.
void Type(HWND window, BYTE key) {
  SetForegroundWindow(window);
  Sleep(300);
  keybd_event(key, 0, 0, 0);
  keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
}

// Alt and a key, as a user takes a control by its underlined letter.
void TypeAlt(HWND window, BYTE key) {
  SetForegroundWindow(window);
  Sleep(300);
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event(key, 0, 0, 0);
  keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
}

void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string child = path + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
        RemoveDirectoryA(child.c_str());
      } else {
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
}

void CopyTree(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((from + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) Fail("cannot list " + from);
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CopyTree(from + "\\" + name, to + "\\" + name);
    } else if (!CopyFileA((from + "\\" + name).c_str(),
                          (to + "\\" + name).c_str(), FALSE)) {
      Fail("cannot copy " + from + "\\" + name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

// Answers a disk prompt by swapping the floppy folder's content.
// The colour in the middle of the screen, where the background shows the
// current disk's picture (the pages and prompts stand clear of it).
std::string CentreColour() {
  Sleep(500);  // the background repaints when the pages' thread is idle
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, GetSystemMetrics(SM_CXSCREEN) / 2,
                        GetSystemMetrics(SM_CYSCREEN) / 2);
  ReleaseDC(nullptr, screen);
  char text[32];
  snprintf(text, sizeof text, "%d,%d,%d", GetRValue(c), GetGValue(c),
           GetBValue(c));
  return text;
}

void AnswerDiskPrompt(HWND prompt) {
  std::string text = TextOf(GetDlgItem(prompt, IDC_DISK_PROMPT_TEXT));
  int disk = 0;
  if (sscanf(text.c_str(), "Please insert disk %d", &disk) != 1)
    Fail("the disk prompt reads \"" + text + "\"");
  printf("asked for disk %d in \"%s\"\n", disk,
         TextOf(GetDlgItem(prompt, IDC_DISK_FOLDER)).c_str());
  printf("centre while asking for disk %d: %s\n", disk, CentreColour().c_str());
  if (cancelAtPrompt) {
    Press(prompt, IDCANCEL);
    HWND question = nullptr;
    WaitFor("the question whether to cancel",
            [&] { return (question = FindDialogWith(IDYES)) != nullptr; });
    printf("asked: cancel the installation\n");
    Shoot("cancel-question");
    Press(question, IDYES);
    WaitFor("the disk prompt to close", [&] { return !IsWindow(prompt); });
    return;
  }
  if (swapFloppy.empty())
    Fail("asked for disk " + std::to_string(disk) + " unexpectedly");
  RemoveTree(swapFloppy);
  CopyTree(swapSet + "\\DISK" + std::to_string(disk), swapFloppy);
  Press(prompt, IDOK);
  WaitFor("the disk prompt to close", [&] { return !IsWindow(prompt); });
}

void AnswerDamaged(HWND box) {
  std::string text;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (ClassOf(c) == "Static") text += TextOf(c);
  printf("damaged: %s\n", text.c_str());
  if (mendBad.empty()) Fail("a damaged file unexpectedly: " + text);
  if (!CopyFileA(mendGood.c_str(), mendBad.c_str(), FALSE))
    Fail("cannot mend " + mendBad);
  mendBad.clear();
  Press(box, IDRETRY);
  WaitFor("the damaged-file box to close", [&] { return !IsWindow(box); });
}

// Waits for the engine to end and reports its exit status.
int EndWithEngine(HANDLE engine) {
  if (WaitForSingleObject(engine, kWaitMs) != WAIT_OBJECT_0)
    Fail("the engine did not end");
  DWORD status = 0;
  GetExitCodeProcess(engine, &status);
  printf("engine exit status %lu\n", status);
  return 0;
}

}  // namespace

// The text of a message box, on one line.
std::string MessageOf(HWND box) {
  std::string text = TextOf(GetDlgItem(box, 0xFFFF));
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

int DriveUninstaller() {
  HWND question = nullptr;
  WaitFor("the uninstaller's question",
          [&] { return (question = FindDialogWith(IDYES)) != nullptr; });
  DWORD processId = 0;
  GetWindowThreadProcessId(question, &processId);
  HANDLE program =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
  if (!program) Fail("cannot open the uninstaller's process");
  printf("question: %s\n", MessageOf(question).c_str());
  Shoot("uninstall-question");
  Press(question, IDYES);
  WaitFor("the question to close", [&] { return !IsWindow(question); });
  for (;;) {
    HWND box = nullptr;
    WaitFor("the uninstaller's next message", [&] {
      box = FindDialogWith(IDYES);
      if (!box) box = FindDialogWith(IDOK);
      return box != nullptr;
    });
    if (GetDlgItem(box, IDYES)) {
      printf("asked: %s\n", MessageOf(box).c_str());
      Press(box, IDNO);
      WaitFor("the shared-file question to close",
              [&] { return !IsWindow(box); });
      continue;
    }
    printf("finish: %s\n", MessageOf(box).c_str());
    Shoot("uninstall-finish");
    Press(box, IDOK);
    break;
  }
  if (WaitForSingleObject(program, kWaitMs) != WAIT_OBJECT_0)
    Fail("the uninstaller did not end");
  DWORD status = 0;
  GetExitCodeProcess(program, &status);
  printf("uninstaller exit status %lu\n", status);
  return 0;
}

// The first line of a page's text box.
std::string FirstLine(HWND control) {
  std::string text = TextOf(control);
  size_t end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

bool IsEnabledNext(HWND sheet) {
  return IsWindowEnabled(GetDlgItem(sheet, kWizardNext)) != 0;
}

// The pages of the packager's texts that may follow the welcome page: the
// licence (Next only once it is accepted) and the information. Returns
// false when the licence was declined and Setup left (--cancel-at-licence).
bool PassTextPages(HWND sheet, HANDLE engine) {
  for (;;) {
    HWND page = nullptr;
    WaitFor("the page after the welcome", [&] {
      page = CurrentPage(sheet);
      return page && IsWindowVisible(page) &&
             !GetDlgItem(page, IDC_WELCOME_TEXT);
    });
    if (!GetDlgItem(page, IDC_INFO_TEXT)) return true;
    printf("page: %s: %s\n", TextOf(GetDlgItem(page, IDC_HEADING)).c_str(),
           FirstLine(GetDlgItem(page, IDC_INFO_TEXT)).c_str());
    if (GetDlgItem(page, IDC_ACCEPT)) {
      Sleep(300);
      printf("licence: Next %s before accepting\n",
             IsEnabledNext(sheet) ? "enabled" : "disabled");
      Shoot("license");
      if (cancelAtLicense) {
        Click(page, IDC_DECLINE);
        Sleep(300);
        printf("licence: Next %s after declining\n",
               IsEnabledNext(sheet) ? "enabled" : "disabled");
        PressSheetButton(sheet, PSBTN_CANCEL, IDCANCEL);
        HWND quit = nullptr;
        WaitFor("the question whether to quit", [&] {
          return (quit = FindDialogWith(IDNO, sheet)) != nullptr;
        });
        Press(quit, IDYES);
        EndWithEngine(engine);
        return false;
      }
      if (useKeys) {
        TypeAlt(sheet, 'A');  // "I &accept the agreement"
      } else {
        Click(page, IDC_ACCEPT);
      }
      WaitFor("Next after accepting", [&] { return IsEnabledNext(sheet); });
      printf("licence: Next enabled after accepting\n");
    } else {
      Shoot("information");
    }
    if (useKeys) {
      Type(sheet, VK_RETURN);
    } else {
      PressSheetButton(sheet, PSBTN_NEXT, kWizardNext);
    }
    WaitFor("the page to change", [&] { return CurrentPage(sheet) != page; });
  }
}

// The choice page, when there is one: the type of --type, the box of
// --untick cleared; the components' boxes and the space are printed.
void PassChoicePage(HWND sheet) {
  HWND page = nullptr;
  WaitFor("the page after the destination", [&] {
    page = CurrentPage(sheet);
    return page && IsWindowVisible(page) && !GetDlgItem(page, IDC_TARGET_EDIT);
  });
  if (!GetDlgItem(page, IDC_TYPE_FIRST)) return;
  if (chooseType >= 0) Click(page, IDC_TYPE_FIRST + chooseType);
  if (untick >= 0) {
    Sleep(300);
    Click(page, IDC_COMPONENT_FIRST + untick);
  }
  Sleep(300);
  for (int t = 0; t < 4; ++t) {
    HWND radio = GetDlgItem(page, IDC_TYPE_FIRST + t);
    if (IsWindowVisible(radio))
      printf("type: %s%s\n", TextOf(radio).c_str(),
             SendMessageA(radio, BM_GETCHECK, 0, 0) == BST_CHECKED ? " (chosen)"
                                                                   : "");
  }
  for (int c = 0; c < 6; ++c) {
    HWND box = GetDlgItem(page, IDC_COMPONENT_FIRST + c);
    if (IsWindowVisible(box))
      printf("component: %s%s\n", TextOf(box).c_str(),
             SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? " (ticked)"
                                                                 : "");
  }
  printf("choice: %s\n", TextOf(GetDlgItem(page, IDC_CHOICE_SPACE)).c_str());
  Shoot("choice");
  if (useKeys) {
    Type(sheet, VK_RETURN);
  } else {
    PressSheetButton(sheet, PSBTN_NEXT, kWizardNext);
  }
}

// A stop before the wizard: the engine's one message box, read and closed.
int DriveRefusal() {
  HWND box = nullptr;
  WaitFor("the engine's message",
          [&] { return (box = FindDialogWith(IDOK)) != nullptr; });
  DWORD processId = 0;
  GetWindowThreadProcessId(box, &processId);
  HANDLE engine =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
  if (!engine) Fail("cannot open the engine's process");
  printf("refusal: %s\n", MessageOf(box).c_str());
  Press(box, IDOK);
  return EndWithEngine(engine);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr,
            "usage: ui_driver TITLE TARGET [--shots DIR] [--swap FLOPPY SET] "
            "[--mend BAD GOOD] "
            "[--cancel-at-prompt]\n");
    return 2;
  }
  title = argv[1];
  std::string target = argv[2];
  bool uninstall = false, refusal = false;
  for (int i = 3; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--uninstall") {
      uninstall = true;
    } else if (option == "--refusal") {
      refusal = true;
    } else if (option == "--shots" && i + 1 < argc) {
      shotsFolder = argv[++i];
    } else if (option == "--swap" && i + 2 < argc) {
      swapFloppy = argv[++i];
      swapSet = argv[++i];
    } else if (option == "--cancel-at-licence") {
      cancelAtLicense = true;
    } else if (option == "--type" && i + 1 < argc) {
      chooseType = atoi(argv[++i]);
    } else if (option == "--untick" && i + 1 < argc) {
      untick = atoi(argv[++i]);
    } else if (option == "--quit") {
      quitAtWelcome = true;
    } else if (option == "--keys") {
      useKeys = true;
    } else if (option == "--start-program") {
      startProgram = true;
    } else if (option == "--cancel-at-prompt") {
      cancelAtPrompt = true;
    } else if (option == "--mend" && i + 2 < argc) {
      mendBad = argv[++i];
      mendGood = argv[++i];
    } else {
      fprintf(stderr, "ui_driver: unknown option %s\n", option.c_str());
      return 2;
    }
  }

  if (uninstall) return DriveUninstaller();
  if (refusal) return DriveRefusal();
  HWND sheet = nullptr;
  WaitFor("the wizard",
          [&] { return (sheet = FindDialogWith(kWizardNext)) != nullptr; });
  DWORD processId = 0;
  GetWindowThreadProcessId(sheet, &processId);
  HANDLE engine =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
  if (!engine) Fail("cannot open the engine's process");

  HWND welcome = WaitForPage(sheet, IDC_WELCOME_TEXT, "welcome");
  printf("welcome: %s\n", TextOf(GetDlgItem(welcome, IDC_HEADING)).c_str());
  printf("button: %s\n", TextOf(GetDlgItem(sheet, kWizardNext)).c_str());
  printf("centre on the welcome page: %s\n", CentreColour().c_str());
  Shoot("welcome");
  if (quitAtWelcome) {
    PressSheetButton(sheet, PSBTN_CANCEL, IDCANCEL);
    HWND quit = nullptr;
    WaitFor("the question whether to quit",
            [&] { return (quit = FindDialogWith(IDNO, sheet)) != nullptr; });
    printf("asked: quit Setup\n");
    Press(quit, IDYES);
    return EndWithEngine(engine);
  }
  if (useKeys) {
    // Esc asks whether to quit; N stays.
    Type(sheet, VK_ESCAPE);
    HWND quit = nullptr;
    WaitFor("the question whether to quit",
            [&] { return (quit = FindDialogWith(IDNO, sheet)) != nullptr; });
    printf("asked: quit Setup\n");
    Type(quit, 'N');
    WaitFor("the quit question to close", [&] { return !IsWindow(quit); });
    Type(sheet, VK_RETURN);
  } else {
    PressSheetButton(sheet, PSBTN_NEXT, kWizardNext);
  }
  if (!PassTextPages(sheet, engine)) return 0;

  HWND page = WaitForPage(sheet, IDC_TARGET_EDIT, "destination");
  const bool folderExisted =
      GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES;
  HWND edit = GetDlgItem(page, IDC_TARGET_EDIT);
  DWORD_PTR ignored = 0;
  if (useKeys) {
    if (TextOf(edit) != target)
      Fail("the destination page proposes \"" + TextOf(edit) + "\"");
  } else {
    SendMessageTimeoutA(edit, WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(target.c_str()),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
  }
  WaitFor("the space figures", [&] {
    return TextOf(GetDlgItem(page, IDC_SPACE_FREE)).find("KB") !=
           std::string::npos;
  });
  printf("destination: %s; %s\n",
         TextOf(GetDlgItem(page, IDC_SPACE_NEEDED)).c_str(),
         TextOf(GetDlgItem(page, IDC_SPACE_FREE)).c_str());
  Shoot("destination");
  if (useKeys) {
    Type(edit, VK_RETURN);
  } else {
    PressSheetButton(sheet, PSBTN_NEXT, kWizardNext);
  }

  // A new folder: Setup asks before it makes it.
  if (!folderExisted) {
    HWND question = nullptr;
    WaitFor("the question whether to make the folder", [&] {
      return (question = FindDialogWith(IDYES, sheet)) != nullptr;
    });
    printf("asked: make the folder\n");
    if (useKeys) {
      Type(question, VK_RETURN);
    } else {
      Press(question, IDYES);
    }
  }
  PassChoicePage(sheet);

  bool progressShot = false;
  DWORD start = GetTickCount();
  for (;;) {
    if (GetTickCount() - start > 5 * kWaitMs)
      Fail("timed out during the install");
    HWND current = CurrentPage(sheet);
    if (current && GetDlgItem(current, IDC_FINISH_TEXT) &&
        IsWindowVisible(current))
      break;
    HWND prompt = FindDialogWith(IDC_DISK_FOLDER, sheet);
    if (prompt) {
      if (!progressShot && !shotsFolder.empty()) {
        // The page as it waits for the disk, with the prompt moved aside: a
        // small install is otherwise over before it can be taken.
        RECT r;
        GetWindowRect(prompt, &r);
        SetWindowPos(prompt, nullptr, -2000, -2000, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Shoot("progress");
        SetWindowPos(prompt, nullptr, r.left, r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        progressShot = true;
      }
      Shoot("disk-prompt");
      AnswerDiskPrompt(prompt);
      continue;
    }
    if (current && GetDlgItem(current, IDC_INFO_TEXT) &&
        IsWindowVisible(current)) {
      printf("page: %s: %s\n", TextOf(GetDlgItem(current, IDC_HEADING)).c_str(),
             FirstLine(GetDlgItem(current, IDC_INFO_TEXT)).c_str());
      Shoot("information-after");
      PressSheetButton(sheet, PSBTN_NEXT, kWizardNext);
      WaitFor("the page to change",
              [&] { return CurrentPage(sheet) != current; });
      continue;
    }
    HWND damaged = FindDialogWith(IDRETRY, sheet);
    if (damaged) {
      Shoot("damaged-file");
      AnswerDamaged(damaged);
      continue;
    }
    // With disk prompts to come, the page is taken at the first of them.
    if (!progressShot && swapFloppy.empty() && !cancelAtPrompt && current &&
        GetDlgItem(current, IDC_PROGRESS_BAR) &&
        TextOf(GetDlgItem(current, IDC_DISK_TEXT)).find("Disk") == 0) {
      Shoot("progress", 50);  // a small install is over in a moment
      progressShot = true;
    }
    Sleep(20);
  }

  page = CurrentPage(sheet);
  printf("finish: %s: %s\n", TextOf(GetDlgItem(page, IDC_HEADING)).c_str(),
         TextOf(GetDlgItem(page, IDC_FINISH_TEXT)).c_str());
  HWND readmeBox = GetDlgItem(page, IDC_OPEN_README);
  if (readmeBox && IsWindowVisible(readmeBox)) {
    printf("finish: %s\n", TextOf(readmeBox).c_str());
    SendMessageTimeoutA(readmeBox, BM_SETCHECK, BST_UNCHECKED, 0,
                        SMTO_ABORTIFHUNG, 5000, &ignored);
  }
  HWND startBox = GetDlgItem(page, IDC_START_PROGRAM);
  if (startBox && IsWindowVisible(startBox)) {
    printf("finish: %s\n", TextOf(startBox).c_str());
    if (!startProgram)
      SendMessageTimeoutA(startBox, BM_SETCHECK, BST_UNCHECKED, 0,
                          SMTO_ABORTIFHUNG, 5000, &ignored);
  }
  Shoot("finish");
  if (useKeys) {
    Type(sheet, VK_ESCAPE);  // closes the last page; nothing is started
  } else {
    PressSheetButton(sheet, PSBTN_FINISH, kWizardFinish);
  }

  return EndWithEngine(engine);
}
