#pragma once

#include "installer/install_observer.h"

// Formats one line of the install log (as FormatText does, a line that is too
// long is cut) and hands it to the observer.
void LogFormatted(InstallObserver& observer, const char* format, ...);
