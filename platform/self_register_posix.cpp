#include <string>

#include "platform/file_io.h"
#include "platform/memory_blocks.h"
#include "platform/self_register.h"

namespace {

std::string& Calls() {
  static std::string calls;
  return calls;
}

}  // namespace

// A "library" is any file: one holding "no server" has no export, one
// holding "register fails" (or "unregister fails") answers E_FAIL to that
// call.
SelfRegisterResult CallSelfRegister(const char* path, int unregister,
                                    uint32_t* code) {
  *code = 0;
  BlockHandle block = nullptr;
  uint32_t size = 0;
  if (!ReadWholeFile(path, &block, &size)) {
    *code = 2;  // ERROR_FILE_NOT_FOUND
    return SelfRegisterResult::kNotLoaded;
  }
  std::string bytes(static_cast<const char*>(LockBlock(block)), size);
  UnlockBlock(block);
  FreeBlock(block);
  if (bytes.find("no server") != std::string::npos) {
    return SelfRegisterResult::kNoExport;
  }
  Calls() +=
      std::string(unregister ? "unregister " : "register ") + path + "\n";
  size_t fails = bytes.find("register fails");
  int unregisterFails = fails != std::string::npos && fails >= 2 &&
                        bytes.compare(fails - 2, 2, "un") == 0;
  if (fails != std::string::npos && (unregister != 0) == unregisterFails) {
    *code = 0x80004005u;  // E_FAIL
    return SelfRegisterResult::kExportFailed;
  }
  return SelfRegisterResult::kDone;
}

const char* SelfRegisterCalls() { return Calls().c_str(); }
void ClearSelfRegisterCalls() { Calls().clear(); }
