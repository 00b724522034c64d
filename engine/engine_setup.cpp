/*
 * Passes the loaded setup on to the space measurement and the install. NeededSpace and InstallTo
 * both work on setup.manifest, so components must be chosen before either call, and both take the
 * target as an argument, so it may differ from ChosenTarget.
 */
#include "engine/engine_setup.h"

#include "installer/install_text.h"

namespace {

// Gives 0 when either path does not fit its buffer; places is then only partly filled and must not
// be used.
int FillPlaces(const EngineSetup& setup, const char* target,
               InstallPlaces* places) {
  places->ntFamily = setup.ntFamily;
  return CopyText(places->target, sizeof places->target, target) &&
         CopyText(places->systemFolder, sizeof places->systemFolder,
                  setup.systemFolder);
}

}  // namespace

const char* ChosenTarget(const EngineSetup& setup) {
  // /D= on the command line wins over Target= in setup.ini.
  return setup.commandTarget[0] ? setup.commandTarget : setup.defaultTarget;
}

int NeededSpace(const EngineSetup& setup, const char* target,
                DriveSpace* drives, int* driveCount, char* message,
                unsigned room) {
  InstallPlaces places;
  if (!FillPlaces(setup, target, &places)) {
    CopyText(message, room, "the target folder's path is too long");
    return 0;
  }
  return MeasureSpace(*setup.manifest, places, drives, driveCount, message,
                      room);
}

int InstallTo(const EngineSetup& setup, const char* target,
              InstallObserver& observer) {
  InstallPlaces places;
  if (!FillPlaces(setup, target, &places)) {
    observer.LogLine("the target folder's path is too long");
    return kInstallFailed;
  }
  // An empty journal path is passed as null, not as "".
  return RunInstall(*setup.manifest, setup.disk1Folder, places, observer,
                    setup.journalPath[0] ? setup.journalPath : nullptr);
}
