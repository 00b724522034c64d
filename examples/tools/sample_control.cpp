// The sample product's self-registering library, VLKCTL.OCX, and the tests'
// fixture: DllRegisterServer writes HKCR\DiskloomSample.<NAME> (NAME its own
// file name without the extension, so that each copy under another name
// has a key of its own), its default value "Velkor sample control" and
// "Library", its own path; DllUnregisterServer removes the key. A copy in a
// folder whose name starts with REGFAIL (the tests' target) writes its key
// and then answers SELFREG_E_CLASS, as a library that fails half-way does.
// Built without the C runtime, as the engine is: it loads on every Windows
// the engine runs on.
#include <windows.h>

namespace {

HMODULE self;

int StartsWithNoCase(const char* text, const char* upper) {
  for (; *upper; ++text, ++upper) {
    char c =
        *text >= 'a' && *text <= 'z' ? static_cast<char>(*text - 32) : *text;
    if (c != *upper) return 0;
  }
  return 1;
}

// "DiskloomSample.<NAME>" into key (room bytes), the library's path into
// path; *failing when a folder of the path starts with REGFAIL. 0 when the
// name does not fit.
int KeyOf(char* key, DWORD room, char* path, DWORD pathRoom, int* failing) {
  DWORD n = GetModuleFileNameA(self, path, pathRoom);
  if (n == 0 || n >= pathRoom) return 0;
  const char* name = path;
  *failing = 0;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') {
      name = p + 1;
      *failing |= StartsWithNoCase(name, "REGFAIL");
    }
  }
  const char prefix[] = "DiskloomSample.";
  DWORD k = 0;
  for (const char* p = prefix; *p; ++p) key[k++] = *p;
  for (const char* p = name; *p && *p != '.'; ++p) {
    if (k + 1 >= room) return 0;
    char c = *p;
    key[k++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  key[k] = '\0';
  return 1;
}

DWORD Length(const char* text) {
  DWORD n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() {
  char key[MAX_PATH + 32], path[MAX_PATH];
  int failing = 0;
  if (!KeyOf(key, sizeof key, path, sizeof path, &failing)) return E_FAIL;
  HKEY handle;
  DWORD made;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr,
                      &handle, &made) != ERROR_SUCCESS) {
    return E_FAIL;
  }
  const char title[] = "Velkor sample control";
  LONG written =
      RegSetValueExA(handle, nullptr, 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(title), sizeof title);
  if (written == ERROR_SUCCESS) {
    written =
        RegSetValueExA(handle, "Library", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(path), Length(path) + 1);
  }
  RegCloseKey(handle);
  if (written != ERROR_SUCCESS) return E_FAIL;
  return failing ? static_cast<HRESULT>(0x80040201L) : S_OK;  // SELFREG_E_CLASS
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {
  char key[MAX_PATH + 32], path[MAX_PATH];
  int failing = 0;
  if (!KeyOf(key, sizeof key, path, sizeof path, &failing)) return E_FAIL;
  LONG removed = RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
  return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND ? S_OK
                                                                     : E_FAIL;
}

extern "C" BOOL WINAPI SampleControlEntry(HINSTANCE instance, DWORD, LPVOID) {
  self = instance;
  return TRUE;
}
