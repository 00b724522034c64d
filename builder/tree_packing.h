// The walk of the program tree (system, ntsys32, root) and the compression
// and first-fit placement of each of its files.
#pragma once

#include "support/file_search.h"

// Expects the base directory as the working directory.
int PackProgramTree();
// Walks the directory name, one level below the working directory.
int WalkDirectory(const char* path);
// Compresses, places and records one file of the working directory.
int PlaceFile(const FileEntry& entry);
