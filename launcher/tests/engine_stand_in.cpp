// Stands in for the installer engine "_install.ovr": writes the command line
// it was started with into "engine-command-line.txt" beside itself, and ends.
// The tests and the sample kit use it to see what the launcher handed over.
// A target-machine program like the engine: Win32 calls only.
#include <windows.h>

namespace {

// directory + name into buffer; false when it does not fit.
bool Join(char* buffer, const char* directory, const char* name) {
  int length = lstrlenA(directory) + lstrlenA(name);
  if (length >= MAX_PATH) return false;
  lstrcpyA(buffer, directory);
  lstrcatA(buffer, name);
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char directory[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, directory, sizeof directory);
  if (length == 0 || length >= sizeof directory) return 1;
  for (DWORD i = length; i > 0; --i) {
    if (directory[i - 1] == '\\') {
      directory[i - 1] = '\0';
      break;
    }
  }

  char finished[MAX_PATH];
  char partial[MAX_PATH];
  if (!Join(finished, directory, "\\engine-command-line.txt") ||
      !Join(partial, directory, "\\engine-command-line.tmp")) {
    return 1;
  }

  // Written aside and moved into place, so that a reader never sees half a
  // line.
  HANDLE out = CreateFileA(partial, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 1;
  const char* commandLine = GetCommandLineA();
  DWORD size = static_cast<DWORD>(lstrlenA(commandLine));
  DWORD written = 0;
  BOOL wrote = WriteFile(out, commandLine, size, &written, nullptr);
  if (!CloseHandle(out) || !wrote || written != size) return 1;
  DeleteFileA(finished);
  return MoveFileA(partial, finished) ? 0 : 1;
}
