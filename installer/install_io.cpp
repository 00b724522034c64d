/*
 * Wraps the platform's changing calls so that each asks Granted first, which counts it and decides
 * whether it may happen. The fault set by SetInstallFault, the count and the interrupted flag are
 * shared by the whole program, so a fault set for one install stays in force for the next until it
 * is changed. A refused call reports failure in the same way as the platform call it stands for.
 */
#include "installer/install_io.h"

#include "platform/directories.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/system_files.h"
#include "platform/uninstall_entry.h"

namespace {

int32_t successesLeft = -1;
uint32_t operations = 0;
int interrupting = 0;
int interrupted = 0;

// 1 when the next changing operation may go ahead.
int Granted() {
  // Refused operations are counted too, so the count shows how many were attempted.
  ++operations;
  if (interrupted) return 0;  // a killed program does nothing more
  if (successesLeft < 0) return 1;
  // After SetInstallFault(2) two calls take the number to 1 and 0, and the third and all later
  // ones fail. The number stays at 0, so it never turns into the negative value that means no
  // fault.
  if (successesLeft == 0) {
    interrupted = interrupting;
    return 0;
  }
  --successesLeft;
  return 1;
}

}  // namespace

void SetInstallFault(int32_t left, int interrupt) {
  // Every negative number becomes -1, no fault. The operation count is left alone; it has its own
  // reset.
  successesLeft = left < 0 ? -1 : left;
  interrupting = interrupt;
  interrupted = 0;
}

int InstallInterrupted() { return interrupted; }
uint32_t InstallOperationCount() { return operations; }
void ResetInstallOperationCount() { operations = 0; }

int InstallTidyDelete(const char* path) {
  return !interrupted && DeleteOneFile(path);
}

int InstallTidyMove(const char* from, const char* target) {
  return !interrupted && MoveFileIntoPlace(from, target);
}

int InstallMakeDirectory(const char* path) {
  return Granted() && MakeOneDirectory(path);
}

FileHandle InstallCreateFileBeside(const char* target, char* temporary,
                                   uint32_t room) {
  // On a fault temporary is not written, so the caller must not use the name when it gets kNoFile.
  if (!Granted()) return kNoFile;
  return CreateFileBeside(target, temporary, room);
}

int InstallWrite(FileHandle file, const void* data, uint32_t size) {
  return Granted() && WriteToFile(file, data, size);
}

int InstallClose(FileHandle file) {
  // The file is closed whatever the fault says: only the result fails.
  int closed = CloseFile(file);
  // Granted comes first so that a close that failed is counted as well.
  return Granted() && closed;
}

int InstallMoveIntoPlace(const char* from, const char* target) {
  return Granted() && MoveFileIntoPlace(from, target);
}

int InstallSetWriteDate(FileHandle file, int year, int month, int day) {
  return Granted() && SetFileWriteDate(file, year, month, day);
}

int InstallWriteSharedCount(const char* path, uint32_t count) {
  return Granted() && WriteSharedCount(path, count);
}

int InstallWriteUninstallEntry(const char* key, const char* displayName,
                               const char* uninstallString) {
  return Granted() && WriteUninstallEntry(key, displayName, uninstallString);
}

int InstallMakeRegistryKey(int32_t root, const char* key) {
  return Granted() && MakeRegistryKey(root, key);
}

int InstallWriteRegistryValue(int32_t root, const char* key, const char* name,
                              uint32_t type, const void* bytes, uint32_t size) {
  return Granted() && WriteRegistryValue(root, key, name, type, bytes, size);
}

int InstallWriteProfileValue(const char* file, const char* section,
                             const char* key, const char* value) {
  return Granted() && WriteProfileValue(file, section, key, value);
}

int InstallWriteUninstallValue(const char* key, const char* name,
                               const char* value) {
  return Granted() && WriteUninstallValue(key, name, value);
}

SelfRegisterResult InstallSelfRegister(const char* path, uint32_t* code) {
  *code = 0;
  // The code is already 0 here, so the caller reads a defined value even when the library was not
  // called.
  if (!Granted()) return SelfRegisterResult::kNotLoaded;
  return CallSelfRegister(path, 0, code);
}
