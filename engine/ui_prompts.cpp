#include "engine/ui_prompts.h"

#include "engine/ui_folder_browse.h"
#include "engine/ui_resource_ids.h"
#include "engine/ui_text.h"

namespace {

struct DiskRequest {
  const char* title;
  int disk;
  char* folder;
  unsigned size;
};

INT_PTR CALLBACK DiskPromptProc(HWND dialog, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  DiskRequest* request =
      reinterpret_cast<DiskRequest*>(GetWindowLongA(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG: {
      request = reinterpret_cast<DiskRequest*>(lParam);
      SetWindowLongA(dialog, DWL_USER, static_cast<LONG>(lParam));
      SetWindowTextA(dialog, request->title);
      char text[160];
      wsprintfA(text,
                "Please insert disk %d\n\nPut it into the drive, or type "
                "the folder that holds it, and choose OK.",
                request->disk);
      SetDlgItemTextA(dialog, IDC_DISK_PROMPT_TEXT, text);
      SetDlgItemTextA(dialog, IDC_DISK_FOLDER, request->folder);
      SendDlgItemMessageA(
          dialog, IDC_DISK_ICON, STM_SETICON,
          reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_EXCLAMATION)), 0);
      EnableWindow(GetDlgItem(dialog, IDC_DISK_BROWSE),
                   FolderBrowserAvailable());
      MessageBeep(MB_ICONEXCLAMATION);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_DISK_BROWSE: {
          char chosen[MAX_PATH];
          char prompt[64];
          wsprintfA(prompt, "Where is disk %d?", request->disk);
          if (BrowseForFolder(dialog, prompt, chosen))
            SetDlgItemTextA(dialog, IDC_DISK_FOLDER, chosen);
          return TRUE;
        }
        case IDOK: {
          char typed[MAX_PATH];
          GetDlgItemTextA(dialog, IDC_DISK_FOLDER, typed, sizeof typed);
          char folder[MAX_PATH];
          if (!TrimFolder(typed, folder, sizeof folder) ||
              static_cast<unsigned>(lstrlenA(folder)) >= request->size ||
              folder[0] == '\0') {
            MessageBoxA(dialog, "Please type the folder that holds the disk.",
                        request->title, MB_OK | MB_ICONEXCLAMATION);
            return TRUE;
          }
          lstrcpyA(request->folder, folder);
          EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL:
          if (ConfirmCancelInstall(dialog, request->title))
            EndDialog(dialog, 0);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

int AskForDiskFolder(HINSTANCE instance, HWND owner, const char* title,
                     int disk, char* folder, unsigned size) {
  DiskRequest request = {title, disk, folder, size};
  INT_PTR answer =
      DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_DISK_PROMPT), owner,
                      DiskPromptProc, reinterpret_cast<LPARAM>(&request));
  // A dialog that cannot be shown cannot be answered: the install stops.
  return answer == 1;
}

int AskRetryDamagedFile(HWND owner, const char* title, int disk,
                        const char* fileName) {
  char text[512];
  wsprintfA(text,
            "The file %.200s on disk %d is damaged or cannot be read.\n\n"
            "Mend the disk or put in a good copy of it and choose Retry, "
            "or choose Cancel to stop the installation.",
            fileName, disk);
  for (;;) {
    int answer =
        MessageBoxA(owner, text, title, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDRETRY) return 1;
    if (answer == 0) return 0;  // no box could be shown: nobody can answer
    if (ConfirmCancelInstall(owner, title)) return 0;
  }
}

int ConfirmCancelInstall(HWND owner, const char* title) {
  return MessageBoxA(owner,
                     "Do you want to cancel the installation?\n\nEverything "
                     "installed so far will be removed again.",
                     title,
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
