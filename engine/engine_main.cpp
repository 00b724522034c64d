// _install.ovr, the installer engine that the launcher starts from
// "c:\_install": _install.ovr FOLDER [/S] [/D=TARGET] [/LOG=FILE] [/NOICONS],
// or _install.ovr /? for its usage.
#include <windows.h>

#include "diskloom_version.h"
#include "engine/engine_command_line.h"
#include "engine/setup_loader.h"
#include "engine/silent_install.h"
#include "engine/standard_streams.h"
#include "engine/ui_placement.h"
#include "engine/ui_wizard.h"
#include "engine/uninstaller.h"
#include "installer/setup_manifest_reader.h"
#include "installer/setup_sections.h"

namespace {

const char kUsage[] =
    "_install.ovr (" DISKLOOM_PRODUCT_NAME ") " DISKLOOM_VERSION
    "\r\n"
    "The installer engine: launcher.exe copies it from disk 1 and starts "
    "it.\r\n"
    "\r\n"
    "usage: _install.ovr FOLDER [/S] [/D=TARGET] [/LOG=FILE] [/NOICONS]\r\n"
    "       _install.ovr /? | --help\r\n"
    "\r\n"
    "  FOLDER     disk 1's folder (the launcher passes its own)\r\n"
    "  /S         silent: no window; the log and the exit status tell\r\n"
    "  /D=TARGET  install into TARGET, not setup.ini's Target=\r\n"
    "  /LOG=FILE  the log, not c:\\_install\\install.log\r\n"
    "  /NOICONS   no Start-menu shortcut\r\n"
    "\r\n"
    "example: _install.ovr A: /S /D=C:\\VELKOR /LOG=C:\\VELKOR.LOG\r\n"
    "exit status: 0 installed, 1 failed (rolled back), 2 cancelled,\r\n"
    "             3 installed, Windows must restart\r\n";

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The wizard, the uninstaller's questions and every message box alike.
  CenterEveryBox();
  // Copied into the target as UNINSTAL.EXE, the engine is the uninstaller.
  if (IsUninstaller()) return RunUninstaller(GetCommandLineA());
  if (AsksForHelp(SkipProgramName(GetCommandLineA()))) {
    ShowUsage(kUsage, "Setup");
    return 0;
  }
  EngineSetup setup;
  RecordArray manifest(sizeof(ManifestEntry), RecordGrowth::kDoubling);
  char message[kManifestMessageRoom];
  SetupSections sections;
  // The list sections are read whole here, so that a bad line stops the
  // engine before it changes anything.
  int loaded = LoadEngineSetup(GetCommandLineA(), &setup, manifest, message,
                               sizeof message) &&
               ReadSetupSections(setup.iniPath, &sections, message,
                                 sizeof message, &setup.choices);
  setup.sections = &sections;
  if (!loaded) {
    if (setup.silent) return ReportSilentFailure(setup, message);
    MessageBoxA(nullptr, message, setup.title, MB_OK | MB_ICONSTOP);
    return kInstallFailed;
  }
  return setup.silent ? RunSilentInstall(setup) : RunInteractiveInstall(setup);
}
