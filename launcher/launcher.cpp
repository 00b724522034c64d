#include "launcher/launcher.h"

#include "launcher/handover_paths.h"
#include "launcher/splash_text.h"
#include "launcher/splash_window.h"
#include "platform/directories.h"
#include "platform/file_copy.h"
#include "platform/file_io.h"
#include "support/directory_path.h"

const char kSplashClassName[] = "VelkorInstallerSetup";
const int kIconResource = 102;

namespace {

const char kErrorCaption[] = "Setup Error";

// SetActiveWindow reaches only windows of the calling thread, and the
// running launcher is another process: bring it to the foreground instead,
// with its message box on top when one is open.
void ActivateRunningLauncher(HWND running) {
  SetForegroundWindow(GetLastActivePopup(running));
  if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
}

HWND CreateSplashWindow(HINSTANCE instance) {
  RegisterSplashClass(instance);
  // Without a window the launcher goes on; its message boxes have no owner.
  return CreateWindowExA(0, kSplashClassName, "Setup", WS_POPUP, 0, 0, 400, 100,
                         nullptr, nullptr, instance, nullptr);
}

// MakeDirectoryPath accepts a plain file of that name as present; the copies
// into it would then fail with a less telling message.
int StagingDirectoryReady() {
  if (!MakeDirectoryPath(kStagingDirectory)) return 0;
  DWORD attributes = GetFileAttributesA(kStagingDirectory);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

int RegisterSplashClass(HINSTANCE instance) {
  WNDCLASSA splashClass = {};
  splashClass.style = CS_HREDRAW | CS_VREDRAW;
  splashClass.lpfnWndProc = SplashWindowProc;
  splashClass.hInstance = instance;
  // The program's own icon, so that the splash's taskbar button shows it.
  splashClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
  splashClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // The window procedure paints every pixel; nothing erases first.
  splashClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  splashClass.lpszClassName = kSplashClassName;
  return RegisterClassA(&splashClass) != 0;
}

int ModuleDirectory(HINSTANCE instance, char* buffer, size_t size) {
  DWORD length = GetModuleFileNameA(instance, buffer, static_cast<DWORD>(size));
  // A path that filled the buffer was cut (and may lack its terminator).
  if (length == 0 || length >= size) {
    buffer[0] = '\0';
    return 0;
  }
  CutToDirectory(buffer);
  return 1;
}

int CopyFileBytes(const char* sourcePath, const char* destinationPath) {
  // A launcher started from "c:\_install" itself: the file is where it
  // belongs already, and the platform's copy refuses a file onto itself.
  if (IsSameFile(sourcePath, destinationPath)) return 1;
  return CopyOneFile(sourcePath, destinationPath);
}

int CopyEngineFiles(HWND window, const char* launcherDirectory) {
  for (const char* name : kEngineFiles) {
    char source[kLauncherPathRoom];
    char destination[kLauncherPathRoom];
    if (!FormatSourcePath(source, sizeof source, launcherDirectory, name) ||
        !FormatDestinationPath(destination, sizeof destination, name)) {
      MessageBoxA(window, "Setup directory path too long", kErrorCaption,
                  MB_OK);
      return 0;
    }
    if (!PathExists(source)) {
      MessageBoxA(window, source, "Install system file not found", MB_OK);
      return 0;
    }
    if (!CopyFileBytes(source, destination)) {
      MessageBoxA(window, "can't copy install system file", kErrorCaption,
                  MB_OK);
      return 0;
    }
  }
  return 1;
}

int LauncherMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  HWND running = FindWindowA(kSplashClassName, nullptr);
  if (running) {
    ActivateRunningLauncher(running);
    return 0;
  }

  static char launcherDirectory[kLauncherPathRoom];
  int directoryFits =
      ModuleDirectory(instance, launcherDirectory, sizeof launcherDirectory) &&
      LauncherDirectoryFits(launcherDirectory);

  if (directoryFits) ReadSplashText(launcherDirectory);
  HWND window = CreateSplashWindow(instance);
  CenterWindowOnScreen(window);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);

  // Checked before anything is made or copied: a cut path would copy or
  // start the wrong files.
  if (!directoryFits) {
    MessageBoxA(window, "Setup directory path too long", kErrorCaption, MB_OK);
    return 0;
  }
  if (!StagingDirectoryReady()) {
    MessageBoxA(window, "Can't Make install temp directory", kErrorCaption,
                MB_OK);
    return 0;
  }
  if (!CopyEngineFiles(window, launcherDirectory)) return 0;

  char command[kLauncherPathRoom];
  if (FormatHandOverCommand(command, sizeof command, launcherDirectory)) {
    // The engine runs on its own; its outcome is not the launcher's.
    WinExec(command, SW_SHOW);
  }
  return 0;
}
