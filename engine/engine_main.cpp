// _install.ovr, the installer engine that the launcher starts from
// "c:\_install": _install.ovr FOLDER [/S] [/D=TARGET] [/LOG=FILE].
#include <windows.h>

#include "engine/engine_settings.h"
#include "engine/interactive.h"
#include "engine/silent_install.h"
#include "engine/uninstaller.h"
#include "installer/setup_manifest_reader.h"
#include "installer/setup_sections.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Copied into the target as UNINSTAL.EXE, the engine is the uninstaller.
  if (IsUninstaller()) return RunUninstaller(GetCommandLineA());
  EngineSetup setup;
  RecordArray manifest(sizeof(ManifestEntry), RecordGrowth::kDoubling);
  char message[kManifestMessageRoom];
  SetupSections sections;
  // The list sections are read whole here, so that a bad line stops the
  // engine before it changes anything.
  int loaded = LoadEngineSetup(GetCommandLineA(), &setup, manifest, message,
                               sizeof message) &&
               ReadSetupSections(setup.iniPath, &sections, message,
                                 sizeof message);
  setup.sections = &sections;
  if (!loaded) {
    if (setup.silent) return ReportSilentFailure(setup, message);
    MessageBoxA(nullptr, message, setup.title, MB_OK | MB_ICONSTOP);
    return kInstallFailed;
  }
  return setup.silent ? RunSilentInstall(setup) : RunInteractiveInstall(setup);
}
