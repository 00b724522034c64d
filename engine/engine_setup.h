// What the engine knows before it installs anything: its command line, its
// setup.ini, the checked manifest and the machine's system folder. Both front
// ends (silent and interactive) start from here.
#pragma once

#include "installer/install_observer.h"
#include "installer/install_run.h"
#include "installer/setup_sections.h"
#include "platform/platform.h"
#include "support/record_array.h"

constexpr unsigned kSetupTextRoom = 256;

struct EngineSetup {
  // Command line: _install.ovr FOLDER [/S] [/D=TARGET] [/LOG=FILE]
  char disk1Folder[kPathRoom];    // FOLDER, unquoted, no trailing backslash
  int silent;                     // /S
  int noIcons;                    // /NOICONS: no Start-menu shortcut
  char commandTarget[kPathRoom];  // /D=, "" when not given
  char logPath[kPathRoom];        // /LOG=, else c:\_install\install.log
  char journalPath[kPathRoom];    // install.jnl beside the log: the running
                                  // install's journal, undone at the next
                                  // start if the install was interrupted

  // setup.ini, [Setup] section ("" for a key that is not there).
  char iniPath[kPathRoom];        // where it was read
  char title[kSetupTextRoom];     // Title=
  char defaultTarget[kPathRoom];  // Target=
  char group[kSetupTextRoom];     // Group= (Start-menu folder)
  char program[kPathRoom];        // Program=, relative to the target

  char manifestPath[kPathRoom];  // where setup.inf was read
  const RecordArray* manifest;   // its lines, every one checked
  const SetupSections* sections;  // setup.ini's list sections, checked

  // The machine.
  char systemFolder[kPathRoom];  // GetSystemDirectoryA
  int ntFamily;                  // 1 on NT, 2000, XP and later; 0 on 9x
};

// The target an install goes to when the user changes nothing: /D= when
// given, else Target=.
const char* ChosenTarget(const EngineSetup& setup);

// The space an install into `target` needs per drive, with what each drive
// has free (see MeasureSpace). 0 and a message when it cannot be measured.
int NeededSpace(const EngineSetup& setup, const char* target,
                DriveSpace* drives, int* driveCount, char* message,
                unsigned room);

// Installs into `target` (made when missing, removed again on rollback),
// reporting to observer. Returns the engine's exit status: 0 installed,
// 1 failed and rolled back, 2 cancelled, 3 installed but a restart is needed.
int InstallTo(const EngineSetup& setup, const char* target,
              InstallObserver& observer);
