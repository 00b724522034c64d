// The interactive front end: the background window, the wizard pages and the
// disk prompts.
#pragma once

#include "engine/engine_setup.h"

// Runs the interactive install. Returns the engine's exit status (0
// installed, 1 failed and rolled back, 2 cancelled, 3 installed, restart
// needed).
int RunInteractiveInstall(const EngineSetup& setup);
