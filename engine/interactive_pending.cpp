// Stands in for the interactive front end until its pages exist: says so
// and ends with "failed", having changed nothing.
#include <windows.h>

#include "engine/interactive.h"

int RunInteractiveInstall(const EngineSetup& setup) {
  MessageBoxA(nullptr,
              "The interactive installer is not built yet; start the engine "
              "with /S for a silent install.",
              setup.title, MB_OK | MB_ICONINFORMATION);
  return kInstallFailed;
}
