// What the packager lets the user choose and read: the licence and
// information pages ([Setup] License=, InfoBefore=, InfoAfter=) and the
// install types and components ([Types], [Components]); and the choice
// made silently (/TYPE=, /COMPONENTS=, /ACCEPT).
#pragma once

#include "engine/engine_setup.h"
#include "engine/install_log_file.h"

// Reads the pages' texts from disk 1 and the choices from setup.ini, and
// makes the chosen files setup->manifest: those of /COMPONENTS=, else of
// /TYPE=, else of the first type. 0 and a message for a text named but
// missing, a bad line, an unknown name, or /TYPE= without [Types].
int LoadChoicesAndPages(EngineSetup* setup, char* message, unsigned room);

// Makes the files of `components` the manifest (type: the type chosen, or
// -1); 0 when memory runs out.
int ChooseComponents(EngineSetup* setup, int type, uint32_t components);

// Whether a silent install may go on: a licence needs /ACCEPT. Logs why not.
int SilentMayInstall(const EngineSetup& setup, InstallLog& log);
