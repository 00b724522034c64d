// The files that DISK1's setup.ini names for the installer's pages
// ([Setup] License=, InfoBefore=, InfoAfter=): each must be on DISK1, or
// the engine stops before its first page.
#pragma once

#include <string>

#include "images/disk_set_check.h"

// Adds a problem line to report for each such file missing from disk1 (the
// DISK1 folder). A set without setup.ini names none.
void CheckSetupIniFiles(const std::string& disk1, SetReport* report);
