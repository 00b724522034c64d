// Self-registering libraries: a library's DllRegisterServer or
// DllUnregisterServer called the way a registration tool calls it (the
// library loaded with its own folder searched first for what it needs,
// COM initialised around the call). POSIX has no libraries to call: its
// twin records each call in this process and reads what to answer from
// the file itself, enough for the tests of the core.
#pragma once

#include <cstdint>

enum class SelfRegisterResult {
  kDone,          // the export returned a success code
  kNotLoaded,     // the library could not be loaded
  kNoExport,      // it has no DllRegisterServer (DllUnregisterServer)
  kExportFailed,  // the export returned *code, a failure
};

// Calls DllRegisterServer of the library at path, or DllUnregisterServer
// with `unregister`. *code: the HRESULT it returned, or the system's error
// when the library could not be loaded.
SelfRegisterResult CallSelfRegister(const char* path, int unregister,
                                    uint32_t* code);

// The twin: the calls made so far, "register PATH" or "unregister PATH", one
// a line; Windows keeps no such list and gives "".
const char* SelfRegisterCalls();
void ClearSelfRegisterCalls();
