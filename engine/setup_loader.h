// Filling an EngineSetup: the command line, setup.ini and setup.inf (read
// from the engine's own folder, else from disk 1's), and the machine.
#pragma once

#include "engine/engine_setup.h"

// Everything but the manifest's lines, which go to manifest. 1 when the
// engine can go on; else 0 and a message for the user.
int LoadEngineSetup(const char* commandLine, EngineSetup* setup,
                    RecordArray& manifest, char* message, unsigned room);

// Reads the [Setup] keys of the setup.ini at path into setup. 1 when read;
// 0 and a message when the file is missing, unreadable or a value too long.
int ReadSetupIni(const char* path, EngineSetup* setup, char* message,
                 unsigned room);
