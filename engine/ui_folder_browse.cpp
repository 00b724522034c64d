/*
 * Asks the shell for a folder through functions looked up by name, so the program loads even where
 * the shell lacks them. Both public functions go through FindShellCalls, and BrowseForFolder
 * repeats the lookup itself, so it needs no earlier call of FolderBrowserAvailable.
 */
#include "engine/ui_folder_browse.h"

#include <shlobj.h>

namespace {

typedef LPITEMIDLIST(WINAPI* BrowseCall)(LPBROWSEINFOA);
typedef BOOL(WINAPI* PathCall)(LPCITEMIDLIST, LPSTR);
typedef HRESULT(WINAPI* MallocCall)(IMalloc**);

struct ShellCalls {
  BrowseCall browse;
  PathCall pathFromList;
  MallocCall getMalloc;
};

int FindShellCalls(ShellCalls* calls) {
  HMODULE shell = LoadLibraryA("shell32.dll");
  if (!shell) return 0;
  calls->browse = reinterpret_cast<BrowseCall>(
      reinterpret_cast<void*>(GetProcAddress(shell, "SHBrowseForFolderA")));
  calls->pathFromList = reinterpret_cast<PathCall>(
      reinterpret_cast<void*>(GetProcAddress(shell, "SHGetPathFromIDListA")));
  calls->getMalloc = reinterpret_cast<MallocCall>(
      reinterpret_cast<void*>(GetProcAddress(shell, "SHGetMalloc")));
  // All three are required: without SHGetMalloc the list the browser returns could not be freed.
  return calls->browse && calls->pathFromList && calls->getMalloc;
}

}  // namespace

int FolderBrowserAvailable() {
  ShellCalls calls;
  return FindShellCalls(&calls);
}

int BrowseForFolder(HWND owner, const char* prompt, char* folder) {
  ShellCalls calls;
  if (!FindShellCalls(&calls)) return 0;
  char display[MAX_PATH];
  BROWSEINFOA info = {};
  info.hwndOwner = owner;
  info.pszDisplayName = display;
  info.lpszTitle = prompt;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST list = calls.browse(&info);
  if (!list) return 0;
  char path[MAX_PATH];
  // An item with no place in the file system yields no path and counts as not chosen.
  int chosen = calls.pathFromList(list, path) && path[0] != '\0';
  // The list belongs to the caller and must go back to the shell's own allocator, whether or not
  // it gave a path.
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(calls.getMalloc(&allocator)) && allocator) {
    allocator->Free(list);
    allocator->Release();
  }
  // On cancel or failure the caller's folder keeps its old text.
  if (chosen) lstrcpynA(folder, path, MAX_PATH);
  return chosen;
}
