// A system DLL of the tests' own, built twice with version resources 1.0 and
// 2.0: the older must never replace the newer.
#include <windows.h>

extern "C" __declspec(dllexport) int VersionedDllNumber() {
  return VERSIONED_DLL_MAJOR;
}
