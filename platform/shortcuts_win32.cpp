/*
 * Asks the shell for the Programs folder and writes shortcut files through COM. Saving fills one
 * shell link object, then has the same object write itself out through its IPersistFile interface,
 * so every property must be set before the save.
 */
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>

#include "platform/shortcuts.h"

int StartMenuProgramsFolder(char* folder, uint32_t room) {
  // SHGetPathFromIDListA takes no buffer size and may write up to MAX_PATH characters.
  if (room < MAX_PATH) return 0;
  LPITEMIDLIST list = nullptr;
  if (SHGetSpecialFolderLocation(nullptr, CSIDL_PROGRAMS, &list) != S_OK ||
      !list) {
    return 0;
  }
  BOOL found = SHGetPathFromIDListA(list, folder);
  CoTaskMemFree(list);
  return found && folder[0];
}

int SaveShortcut(const char* path, const ShortcutFields& fields) {
  WCHAR widePath[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH)) return 0;
  HRESULT started = CoInitialize(nullptr);
  int saved = 0;
  IShellLinkA* link = nullptr;
  if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                       IID_IShellLinkA,
                       reinterpret_cast<void**>(&link)) == S_OK) {
    IPersistFile* file = nullptr;
    // An index alone, such as 2 with an empty iconFile, still needs a file to count in.
    const char* icon = fields.iconFile[0] ? fields.iconFile : fields.program;
    if (link->SetPath(fields.program) == S_OK &&
        link->SetArguments(fields.arguments) == S_OK &&
        link->SetWorkingDirectory(fields.workingFolder) == S_OK &&
        link->SetDescription(fields.description) == S_OK &&
        ((!fields.iconFile[0] && fields.iconIndex == 0) ||
         link->SetIconLocation(icon, fields.iconIndex) == S_OK) &&
        link->QueryInterface(IID_IPersistFile,
                             reinterpret_cast<void**>(&file)) == S_OK) {
      saved = file->Save(widePath, TRUE) == S_OK;
      file->Release();
    }
    link->Release();
  }
  // S_FALSE, for a thread already initialized, succeeds too and needs its matching CoUninitialize;
  // a failed start must not get one.
  if (SUCCEEDED(started)) CoUninitialize();
  return saved;
}
