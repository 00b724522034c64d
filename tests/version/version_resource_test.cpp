// Each Windows program of the kit carries the kit's version in its VERSIONINFO
// resource, in the fixed part and in the strings, as Explorer's file
// properties and a program's own version checks read them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "diskloom_version.h"

namespace {

// Starts from the running program's own path, so the working directory does not matter:
// C:\b\tests\t.exe is cut to C:\b\tests, then to C:\b, and gives C:\b\bin.
std::string BinDirectory() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir = path;
  dir.erase(dir.rfind('\\'));  // this program's folder, tests,
  dir.erase(dir.rfind('\\'));  // beside bin in the build folder
  return dir + "\\bin";
}

// Looks only in the string table 040904E4; a string stored under another table counts as missing.
// The value found points into info, so it is copied out, and "(missing)" makes a failed comparison
// readable where a null pointer could not be compared.
std::string StringValue(std::vector<char>& info, const char* name) {
  std::string key = std::string("\\StringFileInfo\\040904E4\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(info.data(), key.c_str(), &value, &length) || !value)
    return "(missing)";
  return std::string(static_cast<const char*>(value));
}

TEST(VersionResource, EveryWindowsProgramCarriesTheKitsVersion) {
  const struct {
    const char* file;
    const char* description;
  } programs[] = {
      {"launcher.exe", "diskloom setup launcher"},
      {"_install.ovr", "diskloom installer engine"},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.file);
    std::string path = BinDirectory() + "\\" + p.file;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    // A size of 0 also comes back when the file cannot be found or read. The assertion ends the
    // whole test, so later programs in the list are not looked at.
    ASSERT_NE(size, 0u) << "no version resource in " << path;
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The path "\" selects the fixed part. fixed points into info's buffer and holds only while
    // that vector lives unchanged.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\",
                               reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so version 1.2.3 gives ms 0x00010002 and ls 0x00030000.
    const DWORD ms = MAKELONG(DISKLOOM_VERSION_MINOR, DISKLOOM_VERSION_MAJOR);
    const DWORD ls = MAKELONG(0, DISKLOOM_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, ms);
    EXPECT_EQ(fixed->dwFileVersionLS, ls);
    EXPECT_EQ(fixed->dwProductVersionMS, ms);
    EXPECT_EQ(fixed->dwProductVersionLS, ls);
    // The engine must be marked as an application too, whatever its .ovr extension suggests.
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    EXPECT_EQ(StringValue(info, "FileVersion"), DISKLOOM_VERSION);
    EXPECT_EQ(StringValue(info, "ProductVersion"), DISKLOOM_VERSION);
    EXPECT_EQ(StringValue(info, "ProductName"), "diskloom");
    EXPECT_EQ(StringValue(info, "FileDescription"), p.description);
    EXPECT_EQ(StringValue(info, "OriginalFilename"), p.file);
  }
}

}  // namespace
