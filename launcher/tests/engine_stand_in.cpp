// Stands in for the installer engine "_install.ovr": writes the command line
// it was started with into "engine-command-line.txt" beside itself, and ends.
// The tests and the sample kit use it to see what the launcher handed over.
#include <windows.h>

#include <cstdio>
#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char directory[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, directory, sizeof directory);
  if (length == 0 || length >= sizeof directory) return 1;
  char* lastSeparator = strrchr(directory, '\\');
  if (lastSeparator) *lastSeparator = '\0';

  char finished[MAX_PATH];
  char partial[MAX_PATH];
  int a = snprintf(finished, sizeof finished, "%s\\engine-command-line.txt",
                   directory);
  int b = snprintf(partial, sizeof partial, "%s\\engine-command-line.tmp",
                   directory);
  if (a < 0 || a >= MAX_PATH || b < 0 || b >= MAX_PATH) return 1;

  // Written aside and renamed, so that a reader never sees half a line.
  FILE* out = fopen(partial, "wb");
  if (!out) return 1;
  const char* commandLine = GetCommandLineA();
  size_t size = strlen(commandLine);
  int written = fwrite(commandLine, 1, size, out) == size;
  if (fclose(out) != 0 || !written) return 1;
  return MoveFileExA(partial, finished, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
