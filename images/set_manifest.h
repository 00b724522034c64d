// setup.inf of a disk set, read with the installer's own manifest reader.
#pragma once

#include <string>
#include <vector>

#include "images/disk_set_check.h"

// Reads the manifest at path into lines. 0 with *message set (naming the
// line when one is damaged or its path refused) when it cannot be used.
int ReadSetLines(const std::string& path, std::vector<SetLine>* lines,
                 std::string* message);
