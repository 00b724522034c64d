// Compressions run ahead of the walk, on request (DISKLOOM_JOBS=N, N > 1):
// up to N files of the program tree are compressed side by side, each into a
// staging file of its own in TEMP\ahead\<slot> ("imsi-<k>.zip" for the
// walk's k-th file), and the walk takes each result in its own order, moved to
// TEMP\imsi.zip, with what the compressor printed put out then. The walk's
// console output, manifest and disks are therefore those of a serial build.
#pragma once

#include <cstdint>

#include "support/file_search.h"

// The compressions side by side that DISKLOOM_JOBS asks for: 1 when it is
// not set; 0 after a report when it is not a number from 1 to kMostJobs.
constexpr uint32_t kMostCompressionJobs = 64;
int ReadCompressionJobs(uint32_t* jobs);

// Lists the files of the program tree in the order of the walk and starts
// the first compressions; nothing for jobs of 1. Expects the base directory
// as the working directory. The compressions share the processors: each
// gets COMPRESS_THREADS of its share unless the packager set it.
void StartCompressionsAhead(uint32_t jobs);

// For the walk's next file, in the directory nativeRelative below the base:
// *taken is 0 when no compression ahead is its (none were started, or the
// tree no longer holds what was listed; they are all ended then) and the
// caller compresses it itself. Otherwise it waits for the file's compression
// and puts out what it printed, and then, as for a compressor run in place,
// a failed one is reported (0) and its output removed, and a good one's
// output is moved to staging (1).
int TakeCompressionAhead(const char* nativeRelative, const FileEntry& entry,
                         const char* staging, int* taken);

// Ends the compressions still running and removes every staging file of
// theirs; the walk is over, or has failed.
void EndCompressionsAhead();

// The folder in TEMP that holds a folder for each compression side by side
// ("1", "2", ...), which its compressors write into.
constexpr const char* kAheadFolder = "ahead";

// 1 for a name that a compression ahead leaves in its slot's folder
// ("imsi-<k>.zip" and what the slot's compressor printed, "imsi-<slot>.out"
// and "imsi-<slot>.err").
int IsCompressionAheadFile(const char* name);

// Removes those files from the slots' folders in the folder (a path), and
// each folder that nothing else is left in.
void RemoveCompressionsAheadFolder(const char* folder);
