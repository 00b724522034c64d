/*
 * Puts the install's questions to the user in modal boxes and turns each answer into 1 to go on or
 * 0 to stop. The disk prompt passes a request by pointer through the dialog's lParam into its
 * DWL_USER slot, where later messages find it again, and OK writes the folder back through that
 * pointer. Cancelling a disk prompt or a damaged file box leads to the same confirmation, and
 * answering No there returns to the question.
 */
#include "engine/ui_prompts.h"

#include "engine/message_loader.h"
#include "engine/ui_folder_browse.h"
#include "engine/ui_resource_ids.h"
#include "engine/ui_text.h"
#include "installer/message_table.h"

namespace {

// Over the pages rather than the middle of the screen, where the disk's
// picture is.
void CenterOverOwner(HWND dialog) {
  HWND owner = GetParent(dialog);  // a dialog's owner
  if (!owner) return;
  RECT o, d;
  GetWindowRect(owner, &o);
  GetWindowRect(dialog, &d);
  // Half the difference in width goes on each side: an owner at 100, 500 wide, puts a dialog 300
  // wide at 200. A dialog wider than its owner sticks out equally on both sides.
  int x = o.left + ((o.right - o.left) - (d.right - d.left)) / 2;
  int y = o.top + ((o.bottom - o.top) - (d.bottom - d.top)) / 2;
  SetWindowPos(dialog, nullptr, x, y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lives on the caller's stack, which is enough because the dialog is modal. The folder is both the
// first suggestion and the place for the answer; size counts its terminating null.
struct DiskRequest {
  const char* title;
  int disk;
  char* folder;
  unsigned size;
};

INT_PTR CALLBACK DiskPromptProc(HWND dialog, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  // Null until WM_INITDIALOG has stored it, so messages that come earlier must not use it.
  DiskRequest* request =
      reinterpret_cast<DiskRequest*>(GetWindowLongA(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG: {
      request = reinterpret_cast<DiskRequest*>(lParam);
      SetWindowLongA(dialog, DWL_USER, static_cast<LONG>(lParam));
      SetWindowTextA(dialog, request->title);
      char text[1024], disk[16];
      wsprintfA(disk, "%d", request->disk);
      ComposeMessage(text, sizeof text, kDiskPrompt, disk);
      ApplyPageTexts(dialog);
      SetDlgItemTextA(dialog, IDC_DISK_PROMPT_TEXT, text);
      SetDlgItemTextA(dialog, IDC_DISK_FOLDER, request->folder);
      SendDlgItemMessageA(
          dialog, IDC_DISK_ICON, STM_SETICON,
          reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_EXCLAMATION)), 0);
      EnableWindow(GetDlgItem(dialog, IDC_DISK_BROWSE),
                   FolderBrowserAvailable());
      CenterOverOwner(dialog);
      MessageBeep(MB_ICONEXCLAMATION);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_DISK_BROWSE: {
          char chosen[MAX_PATH];
          char prompt[512], disk[16];
          wsprintfA(disk, "%d", request->disk);
          ComposeMessage(prompt, sizeof prompt, kDiskBrowsePrompt, disk);
          // Only fills the edit field; the folder is checked on OK, just like a typed one.
          if (BrowseForFolder(dialog, prompt, chosen))
            SetDlgItemTextA(dialog, IDC_DISK_FOLDER, chosen);
          return TRUE;
        }
        case IDOK: {
          char typed[MAX_PATH];
          GetDlgItemTextA(dialog, IDC_DISK_FOLDER, typed, sizeof typed);
          char folder[MAX_PATH];
          // The length must stay below size so that the unbounded copy below has room for the
          // null. Input of blanks alone trims to an empty string and is refused too; the prompt
          // then stays open.
          if (!TrimFolder(typed, folder, sizeof folder) ||
              static_cast<unsigned>(lstrlenA(folder)) >= request->size ||
              folder[0] == '\0') {
            MessageBoxA(dialog, MessageText(kDiskFolderMissing), request->title,
                        MB_OK | MB_ICONEXCLAMATION);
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
  char text[1024], number[16];
  wsprintfA(number, "%d", disk);
  ComposeMessage(text, sizeof text, kDamagedFile, fileName, number);
  for (;;) {
    int answer =
        MessageBoxA(owner, text, title, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDRETRY) return 1;
    if (answer == 0) return 0;  // no box could be shown: nobody can answer
    if (ConfirmCancelInstall(owner, title)) return 0;
  }
}

// No is the default button, so a stray Enter doesn't cancel. A box that can't be shown returns 0,
// which counts as No.
int ConfirmCancelInstall(HWND owner, const char* title) {
  return MessageBoxA(owner, MessageText(kCancelQuestion), title,
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
