// The file operations by which an install changes the machine, each one
// counted so that tests can make the n-th one fail and watch the rollback.
// Rollback itself goes straight to the platform: it is never faulted.
#pragma once

#include <cstdint>

#include "platform/file_dates.h"
#include "platform/file_io.h"

// After SetInstallFault(n) the next n changing operations succeed and every
// later one fails, until SetInstallFault(-1) (the default: no fault).
void SetInstallFault(int32_t successesLeft);
// Changing operations since the counter was last reset to 0.
uint32_t InstallOperationCount();
void ResetInstallOperationCount();

int InstallMakeDirectory(const char* path);
FileHandle InstallCreateFileBeside(const char* target, char* temporary,
                                   uint32_t room);
int InstallWrite(FileHandle file, const void* data, uint32_t size);
int InstallClose(FileHandle file);
int InstallMoveIntoPlace(const char* from, const char* target);
int InstallSetWriteDate(FileHandle file, int year, int month, int day);
