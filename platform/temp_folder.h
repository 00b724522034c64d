// A fresh folder of this program's own under the user's folder for
// temporary files (TEMP): made under a new name, never an existing folder
// taken over, so nothing another user put there in advance is used.
#pragma once

#include <cstdint>

// Makes it; 1 with its full path (no trailing separator) in folder.
int MakeTemporaryFolder(char* folder, uint32_t room);
