// The walk of the program tree (system, ntsys32, root) and the compression
// and first-fit placement of each of its files.
#pragma once

#include <cstdint>

#include "platform/path_room.h"
#include "support/file_search.h"

// Where the walk stands, handed down it by value: the relative directory of
// the files being placed.
struct TreePlace {
  char relative[kPathRoom];        // with backslashes, for the manifest
  char nativeRelative[kPathRoom];  // with the native separator, for the disks
};

// Expects the base directory as the working directory. With compressionJobs
// above 1, that many compressions run ahead of the walk (compression_ahead.h).
int PackProgramTree(uint32_t compressionJobs);
// Walks the directory name, one level below the working directory, whose
// relative directory is outer's and name.
int WalkDirectory(const char* name, const TreePlace& outer);
// Compresses, places and records one file of the working directory.
int PlaceFile(const FileEntry& entry, const TreePlace& place);
