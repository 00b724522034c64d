// What the engine knows before it installs anything: its command line, its
// setup.ini, the checked manifest and the machine's system folder. Both front
// ends (silent and interactive) start from here: setup_loader.h fills it,
// install_from_setup.h installs from it.
#pragma once

#include "installer/install_choices_reader.h"
#include "installer/install_observer.h"
#include "installer/install_run.h"
#include "installer/setup_sections.h"
#include "platform/path_room.h"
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
  char readme[kPathRoom];         // Readme=, relative to the target
  char license[kPathRoom];        // License=, a text file on disk 1
  char infoBefore[kPathRoom];     // InfoBefore=, shown before the destination
  char infoAfter[kPathRoom];      // InfoAfter=, shown before the finish

  // The choices (see engine_choices.h).
  int accept;                         // /ACCEPT: the licence accepted
  char typeName[kChoiceNameRoom];     // /TYPE=, "" when not given
  char componentList[kPatternsRoom];  // /COMPONENTS=, "" when not given
  char language[8];                   // /LANG=, "" when not given
  char languageFile[32];              // the LANG-XX.INI used, "" for none
  char* licenseText;                  // the pages' texts, CR LF, or
  char* infoBeforeText;               // null without the page
  char* infoAfterText;
  InstallChoices choices;       // [Types] and [Components]
  int type;                     // the chosen type, -1 for none
  uint32_t components;          // the chosen components (bits)
  const RecordArray* allFiles;  // every line of setup.inf
  RecordArray* chosenFiles;     // those of the chosen
                                // components: `manifest`

  char manifestPath[kPathRoom];  // where setup.inf was read
  const RecordArray* manifest;   // its lines, every one checked; with
                                 // [Types], those the choice installs
  const SetupSections* sections;  // setup.ini's list sections, checked

  // The machine.
  char systemFolder[kPathRoom];  // GetSystemDirectoryA
  int ntFamily;                  // 1 on NT, 2000, XP and later; 0 on 9x
};
