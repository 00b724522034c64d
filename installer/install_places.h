// Where an install puts the trees of a disk set on this machine: what the
// destination table reads and the install run fills in.
#pragma once

#include "platform/path_room.h"

// Where the destination table sends each tree of the set.
struct InstallPlaces {
  char target[kPathRoom];        // root\X goes to target\X
  char systemFolder[kPathRoom];  // system\X (and ntsys32\X on NT) goes here
  int ntFamily;                  // 1 on the NT family, 0 on the 9x family
};
