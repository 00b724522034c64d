/*
 * Turns a filled EngineSetup and a target folder into the arguments of MeasureSpace and
 * RunInstall. NeededSpace and InstallTo both build their InstallPlaces through FillPlaces, so a
 * target refused while measuring is refused by the install too. NeededSpace puts that refusal in
 * the caller's buffer, while InstallTo logs it through the observer. Both dereference
 * setup.manifest, which has to be set by then.
 */
#include "engine/install_from_setup.h"

#include "installer/install_text.h"
#include "installer/message_trailer.h"
#include "installer/path_text.h"
#include "platform/programs.h"
#include "platform/shortcuts.h"
#include "platform/system_files.h"

namespace {

// On 0 places may be half filled, so callers use it only after a 1.
int FillPlaces(const EngineSetup& setup, const char* target,
               InstallPlaces* places) {
  if (!IsFullPath(target)) return 0;
  places->ntFamily = setup.ntFamily;
  return CopyText(places->target, sizeof places->target, target) &&
         CopyText(places->systemFolder, sizeof places->systemFolder,
                  setup.systemFolder);
}

}  // namespace

// The result points into setup and lives no longer than it. It is "" when neither target was
// given, which callers have to check.
const char* ChosenTarget(const EngineSetup& setup) {
  return setup.commandTarget[0] ? setup.commandTarget : setup.defaultTarget;
}

int NeededSpace(const EngineSetup& setup, const char* target,
                DriveSpace* drives, int* driveCount, char* message,
                unsigned room) {
  InstallPlaces places;
  if (!FillPlaces(setup, target, &places)) {
    FormatText(message, room,
               "the target folder must be a full path such as C:\\VELKOR: %s",
               target);
    return 0;
  }
  return MeasureSpace(*setup.manifest, places, drives, driveCount, message,
                      room);
}

int InstallTo(const EngineSetup& setup, const char* target,
              InstallObserver& observer) {
  InstallPlaces places;
  if (!FillPlaces(setup, target, &places)) {
    char line[kPathRoom + 80];
    FormatText(line, sizeof line,
               "the target folder must be a full path such as C:\\VELKOR: %s",
               target);
    observer.LogLine(line);
    return kInstallFailed;
  }
  UninstallSetup uninstall;
  uninstall.noIcons = setup.noIcons;
  // The uninstaller's texts in this install's language go with its copy.
  static char trailer[16384];
  // Static keeps 16 KB off the stack, and the buffer is still there while RunInstall runs. The
  // pointer is set only when something was built.
  uninstall.trailerSize = BuildMessageTrailer(trailer, sizeof trailer);
  if (uninstall.trailerSize) uninstall.trailer = trailer;
  if (!OwnProgramPath(uninstall.program, sizeof uninstall.program) ||
      !CopyText(uninstall.title, sizeof uninstall.title, setup.title) ||
      !CopyText(uninstall.group, sizeof uninstall.group, setup.group) ||
      !CopyText(uninstall.startProgram, sizeof uninstall.startProgram,
                setup.program)) {
    observer.LogLine("cannot tell where the engine itself is");
    return kInstallFailed;
  }
  // {win} and {group}: "" where this machine has none.
  char windows[kPathRoom] = "", group[kPathRoom] = "";
  // A missing folder does not stop the install. The buffer is emptied in case the failed call left
  // part of a path in it.
  if (!WindowsFolder(windows, sizeof windows)) windows[0] = '\0';
  // Without a Group= the result is "", not the Programs folder itself. With Group=Velkor it is
  // that folder plus \Velkor.
  if (!setup.group[0] || !StartMenuProgramsFolder(group, sizeof group) ||
      !AppendPathPart(group, sizeof group, setup.group)) {
    group[0] = '\0';
  }
  // Holds pointers to the two local buffers above, so it must not outlive this call.
  ProductSections product = {setup.sections, windows, group, setup.components,
                             setup.silent};
  return RunInstall(*setup.manifest, setup.disk1Folder, places, observer,
                    setup.journalPath[0] ? setup.journalPath : nullptr,
                    &uninstall, &product);
}
