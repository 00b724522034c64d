/*
 * Turns the page's radio buttons and check boxes into the install's type and component set. The
 * controls hold the selection: ApplyChoice reads them on a click, on arrival and on Next, stores
 * the result in wizard->run, and then shows the space computed from it. Next also needs
 * EnoughSpace to agree, which measures the stored run and so must follow ApplyChoice. InitChoices
 * has to set up the controls before any of this.
 */
#include "engine/ui_choice_page.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include "engine/engine_choices.h"
#include "engine/install_from_setup.h"
#include "engine/ui_resource_ids.h"
#include "engine/ui_text.h"
#include "engine/ui_wizard_state.h"
#include "installer/install_choices.h"
#include "installer/message_table.h"

namespace {

// The type's index is the button's distance from IDC_TYPE_FIRST, so the ids must be consecutive
// and in the order of choices.types. With no button checked it falls back to type 0, which callers
// then index.
int ChosenType(HWND page, const InstallChoices& choices) {
  for (int t = 0; t < choices.typeCount; ++t) {
    if (IsDlgButtonChecked(page, IDC_TYPE_FIRST + t) == BST_CHECKED) return t;
  }
  return 0;
}

// The components of the type shown, or those ticked under the custom type.
uint32_t ChosenComponents(HWND page, const InstallChoices& choices, int type) {
  // A fixed type ignores the boxes. They are hidden but keep their ticks, so going back to the
  // custom type finds them as they were.
  if (!choices.types[type].custom) return ComponentsOfType(choices, type);
  uint32_t set = 0;
  // Bit c stands for component c: ticking the boxes 0 and 2 gives 1 | 4 = 5.
  for (int c = 0; c < choices.componentCount; ++c) {
    if (IsDlgButtonChecked(page, IDC_COMPONENT_FIRST + c) == BST_CHECKED)
      set |= 1u << c;
  }
  return set;
}

// The check boxes show under the custom type only.
void ShowComponents(HWND page, const InstallChoices& choices, int custom) {
  ShowWindow(GetDlgItem(page, IDC_COMPONENTS_LABEL),
             custom ? SW_SHOW : SW_HIDE);
  for (int c = 0; c < choices.componentCount; ++c)
    ShowWindow(GetDlgItem(page, IDC_COMPONENT_FIRST + c),
               custom ? SW_SHOW : SW_HIDE);
}

// Makes the page's choice the install's and shows the space it needs.
void ApplyChoice(HWND page, Wizard* wizard) {
  const InstallChoices& choices = wizard->run.choices;
  int type = ChosenType(page, choices);
  // Must come before NeededSpace, which works from the run and would otherwise measure the
  // previous choice.
  ChooseComponents(&wizard->run, type, ChosenComponents(page, choices, type));
  ShowComponents(page, choices, choices.types[type].custom);
  char text[200] = "";
  DriveSpace drives[kMaxDrives];
  int count = 0;
  char problem[256] = "";
  // On failure text stays empty, which clears the figure of an earlier choice; the reason in
  // problem is not shown here.
  if (NeededSpace(wizard->run, wizard->target, drives, &count, problem,
                  sizeof problem)) {
    lstrcpynA(text, MessageText(kSpaceNeeded), 100);
    for (int i = 0; i < count; ++i) {
      char drive[8] = "", amount[32], part[100];
      // The count includes the terminator, so 3 keeps two characters: "C:" of C:\VELKOR.
      lstrcpynA(drive, drives[i].folder, 3);
      FormatKilobytes(drives[i].needed, amount);
      ComposeMessage(part, sizeof part, kSpaceOnDrive, amount, drive);
      // The 3 covers the comma, the space and the terminator. A part that would overrun text is
      // left out whole rather than cut.
      if (lstrlenA(text) + lstrlenA(part) + 3 < static_cast<int>(sizeof text))
        wsprintfA(text + lstrlenA(text), "%s %s", i ? "," : "", part);
    }
  }
  SetDlgItemTextA(page, IDC_CHOICE_SPACE, text);
}

// The destination page checked the space of the first choice; a larger one
// is checked again here.
int EnoughSpace(HWND page, Wizard* wizard) {
  DriveSpace drives[kMaxDrives];
  int count = 0;
  char problem[256] = "";
  if (!NeededSpace(wizard->run, wizard->target, drives, &count, problem,
                   sizeof problem))
    return 1;  // the destination page has said why already
  for (int i = 0; i < count; ++i) {
    // A drive whose free space is not known does not block the install, and needing exactly what
    // is available passes. The first drive that falls short is reported and ends the check.
    if (drives[i].known && drives[i].needed > drives[i].available) {
      char needed[32], available[32], drive[8] = "", text[1024];
      FormatKilobytes(drives[i].needed, needed);
      FormatKilobytes(drives[i].available, available);
      lstrcpynA(drive, drives[i].folder, 3);
      ComposeMessage(text, sizeof text, kChoiceNotEnoughSpace, drive, needed,
                     available);
      MessageBoxA(page, text, wizard->setup->title, MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
  }
  return 1;
}

// The dialog has a fixed set of kMaxInstallTypes buttons and kMaxComponents boxes; those beyond
// the script's counts are hidden. The space line is left to ApplyChoice when the page becomes
// active.
void InitChoices(HWND page, Wizard* wizard) {
  const InstallChoices& choices = wizard->run.choices;
  for (int t = 0; t < kMaxInstallTypes; ++t) {
    HWND button = GetDlgItem(page, IDC_TYPE_FIRST + t);
    if (t >= choices.typeCount) {
      ShowWindow(button, SW_HIDE);
      continue;
    }
    SetWindowTextA(button, choices.types[t].description);
  }
  unsigned long long sizes[kMaxComponents];
  MeasureComponents(*wizard->run.allFiles, choices, sizes);
  for (int c = 0; c < kMaxComponents; ++c) {
    HWND box = GetDlgItem(page, IDC_COMPONENT_FIRST + c);
    if (c >= choices.componentCount) {
      ShowWindow(box, SW_HIDE);
      continue;
    }
    char amount[32], label[kChoiceTextRoom + 200];
    FormatKilobytes(sizes[c], amount);
    ComposeMessage(label, sizeof label, kComponentSize,
                   choices.components[c].description, amount);
    SetWindowTextA(box, label);
  }
  // What the engine chose at the start: the first type, or the one given.
  int type = wizard->run.type < 0 ? 0 : wizard->run.type;
  CheckDlgButton(page, IDC_TYPE_FIRST + type, BST_CHECKED);
  // Under the custom type the boxes start as the custom type's own.
  int custom = -1;
  // With several custom types the last one counts. With none, custom stays -1, which can't equal
  // type, and no box is ticked.
  for (int t = 0; t < choices.typeCount; ++t) {
    if (choices.types[t].custom) custom = t;
  }
  // When the run already has the custom type, its stored set is shown, since that may differ from
  // the type's default.
  uint32_t ticked = custom == type ? wizard->run.components
                    : custom >= 0  ? ComponentsOfType(choices, custom)
                                   : 0;
  for (int c = 0; c < choices.componentCount; ++c)
    CheckDlgButton(page, IDC_COMPONENT_FIRST + c,
                   ticked & (1u << c) ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

INT_PTR CALLBACK ChoiceProc(HWND page, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  Wizard* wizard = FromPage(page);
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page, lParam);
      // Looked up again because the lookup above ran before InitPage had been given the lParam.
      wizard = FromPage(page);
      SetDlgItemTextA(page, IDC_HEADING, MessageText(kChoiceTitle));
      InitChoices(page, wizard);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      // One range covers type buttons and component boxes, so the type ids must lie below the
      // component ids.
      if (HIWORD(wParam) == BN_CLICKED && id >= IDC_TYPE_FIRST &&
          id < IDC_COMPONENT_FIRST + kMaxComponents) {
        ApplyChoice(page, wizard);
        return TRUE;
      }
      break;
    }
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == PSN_SETACTIVE) {
        // The target may have changed on the page before.
        ApplyChoice(page, wizard);
        ShowPageButtons(page, PSWIZB_BACK | PSWIZB_NEXT);
        SetResult(page, 0);
        return TRUE;
      }
      if (header->code == PSN_WIZNEXT) {
        ApplyChoice(page, wizard);
        // Answering PSN_WIZNEXT with -1 keeps the wizard on this page, so the user can choose
        // less; 0 lets it go on.
        SetResult(page, EnoughSpace(page, wizard) ? 0 : -1);
        return TRUE;
      }
      break;
    }
  }
  return PageBeforeInstall(page, message, lParam);
}
