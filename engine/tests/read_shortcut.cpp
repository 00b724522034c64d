// Reads a shortcut file back through the shell, as Explorer would, and
// prints what it starts, one field a line:
//   read_shortcut PATH
// target=, arguments=, working=, icon=FILE,INDEX, description=; 1 when the
// file cannot be loaded as a shortcut.
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  WCHAR path[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, argv[1], -1, path, MAX_PATH)) return 2;
  CoInitialize(nullptr);
  IShellLinkA* link = nullptr;
  IPersistFile* file = nullptr;
  if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                       IID_IShellLinkA,
                       reinterpret_cast<void**>(&link)) != S_OK ||
      link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)) !=
          S_OK ||
      file->Load(path, STGM_READ) != S_OK) {
    fprintf(stderr, "read_shortcut: cannot load %s\n", argv[1]);
    return 1;
  }
  char text[MAX_PATH * 2];
  int index = 0;
  text[0] = '\0';
  link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
  printf("target=%s\n", text);
  text[0] = '\0';
  link->GetArguments(text, sizeof text);
  printf("arguments=%s\n", text);
  text[0] = '\0';
  link->GetWorkingDirectory(text, sizeof text);
  printf("working=%s\n", text);
  text[0] = '\0';
  link->GetIconLocation(text, sizeof text, &index);
  printf("icon=%s,%d\n", text, index);
  text[0] = '\0';
  link->GetDescription(text, sizeof text);
  printf("description=%s\n", text);
  file->Release();
  link->Release();
  CoUninitialize();
  return 0;
}
