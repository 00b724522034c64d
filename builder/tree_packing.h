// The program tree packed: each file of its walk (program_tree.h)
// compressed and placed first-fit on the disks.
#pragma once

#include <cstdint>

#include "builder/program_tree.h"
#include "support/file_search.h"

// Expects the base directory as the working directory. With compressionJobs
// above 1, that many compressions run ahead of the walk (compression_ahead.h).
int PackProgramTree(uint32_t compressionJobs);
// Compresses, places and records one file of the working directory.
int PlaceFile(const FileEntry& entry, const TreePlace& place);
