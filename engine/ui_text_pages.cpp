#include "engine/ui_text_pages.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include "engine/ui_resource_ids.h"
#include "engine/ui_wizard_state.h"
#include "installer/message_table.h"

namespace {

const int kSheetNextButton = 0x3024;  // the sheet's own Next button

// A page's text in its read-only box, the caret at the start rather than
// the whole text selected.
void ShowText(HWND page, const char* heading, const char* text) {
  SetDlgItemTextA(page, IDC_HEADING, heading);
  SetDlgItemTextA(page, IDC_INFO_TEXT, text);
  SendDlgItemMessageA(page, IDC_INFO_TEXT, EM_SETSEL, 0, 0);
}

// A multi-line box keeps Enter for itself: the focus starts on Next, so that
// Enter goes on as on every other page (Tab reaches the box to scroll it).
void FocusNext(HWND page) {
  HWND sheet = GetParent(page);
  PostMessageA(sheet, WM_NEXTDLGCTL,
               reinterpret_cast<WPARAM>(GetDlgItem(sheet, kSheetNextButton)),
               TRUE);
}

void ShowLicenseButtons(HWND page, const Wizard* wizard) {
  ShowPageButtons(page, PSWIZB_BACK | (wizard->accepted ? PSWIZB_NEXT : 0));
}

}  // namespace

INT_PTR CALLBACK LicenseProc(HWND page, UINT message, WPARAM wParam,
                             LPARAM lParam) {
  Wizard* wizard = FromPage(page);
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page, lParam);
      wizard = FromPage(page);
      ShowText(page, MessageText(kLicenseTitle), wizard->setup->licenseText);
      // Neither answer is given until the user gives one.
      CheckDlgButton(page, IDC_ACCEPT, BST_UNCHECKED);
      CheckDlgButton(page, IDC_DECLINE, BST_UNCHECKED);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_ACCEPT || LOWORD(wParam) == IDC_DECLINE) {
        wizard->accepted = IsDlgButtonChecked(page, IDC_ACCEPT) == BST_CHECKED;
        ShowLicenseButtons(page, wizard);
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == PSN_SETACTIVE) {
        ShowLicenseButtons(page, wizard);
        SetResult(page, 0);
        return TRUE;
      }
      if (header->code == PSN_WIZNEXT) {
        SetResult(page, wizard->accepted ? 0 : -1);
        return TRUE;
      }
      break;
    }
  }
  return PageBeforeInstall(page, message, lParam);
}

INT_PTR CALLBACK InfoBeforeProc(HWND page, UINT message, WPARAM,
                                LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page, lParam);
      ShowText(page, MessageText(kInfoBeforeTitle),
               FromPage(page)->setup->infoBeforeText);
      return TRUE;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code == PSN_SETACTIVE) {
        ShowPageButtons(page, PSWIZB_BACK | PSWIZB_NEXT);
        FocusNext(page);
        SetResult(page, 0);
        return TRUE;
      }
      break;
  }
  return PageBeforeInstall(page, message, lParam);
}

INT_PTR CALLBACK InfoAfterProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  Wizard* wizard = FromPage(page);
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page, lParam);
      ShowText(page, MessageText(kInfoAfterTitle),
               FromPage(page)->setup->infoAfterText);
      return TRUE;
    case WM_DRAWITEM:
      DrawPicturePanel(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == PSN_SETACTIVE) {
        // Only after an install that went in; there is no way back.
        int installed = wizard->status == kInstalled ||
                        wizard->status == kInstalledRestartNeeded;
        ShowPageButtons(page, PSWIZB_NEXT);
        if (installed) FocusNext(page);
        SetResult(page, installed ? 0 : -1);
        return TRUE;
      }
      if (header->code == PSN_QUERYCANCEL) {
        // The install is done: Cancel here only skips the text.
        SetResult(page, TRUE);
        PropSheet_PressButton(GetParent(page), PSBTN_NEXT);
        return TRUE;
      }
      break;
    }
  }
  return FALSE;
}
