// The file operations by which an install changes the machine, each one
// counted so that tests can make the n-th one fail and watch the rollback.
// Rollback itself goes straight to the platform: it is never faulted.
#pragma once

#include <cstdint>

#include "platform/file_dates.h"
#include "platform/file_io.h"
#include "platform/self_register.h"

// After SetInstallFault(n) the next n changing operations succeed and every
// later one fails, until SetInstallFault(-1) (the default: no fault). With
// `interrupt` the failing operation stands for the program being killed
// there: the install stops without undoing anything, its journal left for
// the next start.
void SetInstallFault(int32_t successesLeft, int interrupt = 0);
// 1 once an interrupting fault has fired (until the next SetInstallFault).
int InstallInterrupted();
// Changing operations since the counter was last reset to 0.
uint32_t InstallOperationCount();
void ResetInstallOperationCount();

// Tidying up after a failed step (not counted, never faulted); nothing
// happens once an interrupting fault has fired, as in a killed program.
int InstallTidyDelete(const char* path);
int InstallTidyMove(const char* from, const char* target);

int InstallMakeDirectory(const char* path);
FileHandle InstallCreateFileBeside(const char* target, char* temporary,
                                   uint32_t room);
int InstallWrite(FileHandle file, const void* data, uint32_t size);
int InstallClose(FileHandle file);
int InstallMoveIntoPlace(const char* from, const char* target);
int InstallSetWriteDate(FileHandle file, int year, int month, int day);
int InstallWriteSharedCount(const char* path, uint32_t count);
int InstallWriteUninstallEntry(const char* key, const char* displayName,
                               const char* uninstallString);
int InstallMakeRegistryKey(int32_t root, const char* key);
int InstallWriteRegistryValue(int32_t root, const char* key, const char* name,
                              uint32_t type, const void* bytes, uint32_t size);
int InstallWriteProfileValue(const char* file, const char* section,
                             const char* key, const char* value);
int InstallWriteUninstallValue(const char* key, const char* name,
                               const char* value);
// DllRegisterServer of the library (see platform/self_register.h); a fault
// gives kNotLoaded.
SelfRegisterResult InstallSelfRegister(const char* path, uint32_t* code);
