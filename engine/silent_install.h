// The silent front end (/S): no window and no message box; every outcome is
// a line in the log and the exit status.
#pragma once

#include "engine/engine_setup.h"

// Installs into ChosenTarget(setup), logging to setup.logPath.
int RunSilentInstall(const EngineSetup& setup);

// A failure before any install could start, written to the log; 1.
int ReportSilentFailure(const EngineSetup& setup, const char* message);
