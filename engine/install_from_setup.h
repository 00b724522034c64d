// Installing from a filled EngineSetup: where to, how much room it takes,
// and the install itself. Both front ends call these.
#pragma once

#include "engine/engine_setup.h"
#include "installer/install_observer.h"
#include "installer/install_run.h"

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
