// Preparation of the disk directories: clearing an earlier build's disks,
// the install library on DISK1, and each disk's background picture.
#pragma once

#include <cstdint>

// Removes DISK0 to DISK998 from the working directory; always 1.
int ClearOldDisks();
// Removes the directory name (one level below the working directory) with
// everything in it. Links are deleted as links and never followed.
int RemoveTree(const char* name);
int CopyInstallLibrary();
// Compresses BACK\BACK<n>.PCX, if there is one, into DISK<n>\BACK.
int AddBackgroundPicture(int32_t diskIndex);
// Stops the build (0, reported) when a plain file of the install library is
// 4 GiB or larger, or when the library's files together hold more than one
// disk holds (disk_ledger.h).
int CheckInstallLibrarySize();
