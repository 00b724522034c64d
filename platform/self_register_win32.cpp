#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include "platform/self_register.h"

namespace {

typedef HRESULT(STDAPICALLTYPE* ServerCall)();

}  // namespace

SelfRegisterResult CallSelfRegister(const char* path, int unregister,
                                    uint32_t* code) {
  *code = 0;
  // A missing part the library needs fails the load, without a box.
  UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE library =
      LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(mode);
  if (!library) {
    *code = GetLastError();
    return SelfRegisterResult::kNotLoaded;
  }
  ServerCall call =
      reinterpret_cast<ServerCall>(reinterpret_cast<void*>(GetProcAddress(
          library, unregister ? "DllUnregisterServer" : "DllRegisterServer")));
  SelfRegisterResult result = SelfRegisterResult::kNoExport;
  if (call) {
    // Controls register their type libraries and classes through COM, and
    // expect the caller to have it started.
    HRESULT started = CoInitialize(nullptr);
    HRESULT answer = call();
    if (SUCCEEDED(started)) CoUninitialize();
    *code = static_cast<uint32_t>(answer);
    result = SUCCEEDED(answer) ? SelfRegisterResult::kDone
                               : SelfRegisterResult::kExportFailed;
  }
  FreeLibrary(library);
  return result;
}

const char* SelfRegisterCalls() { return ""; }
void ClearSelfRegisterCalls() {}
