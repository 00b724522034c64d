// The target machine's own reader: what compress writes, expanded with the
// LZ API of lz32.dll (LZOpenFileA and LZCopy), gives back the original, byte
// for byte. Built for Windows only; runs under Wine.
#include <gtest/gtest.h>
#include <windows.h>
// lzexpand.h needs the types of windows.h first.
#include <lzexpand.h>

#include <filesystem>
#include <random>
#include <string>

#include "compress/tests/szdd_test_support.h"
#include "platform/programs.h"

namespace fs = std::filesystem;

namespace {

// Expands `packed` into `target` through the LZ API; false when it refuses.
bool ExpandWithLzApi(const std::string& packed, const std::string& target) {
  OFSTRUCT sourceInfo;
  OFSTRUCT targetInfo;
  INT source =
      LZOpenFileA(const_cast<char*>(packed.c_str()), &sourceInfo, OF_READ);
  if (source < 0) return false;
  INT out =
      LZOpenFileA(const_cast<char*>(target.c_str()), &targetInfo, OF_CREATE);
  if (out < 0) {
    LZClose(source);
    return false;
  }
  LONG copied = LZCopy(source, out);
  LZClose(source);
  LZClose(out);
  return copied >= 0;
}

TEST(SzddLzApi, ExpandsWhatCompressWrites) {
  std::random_device random;
  fs::path dir =
      fs::temp_directory_path() /
      ("szdd_lz_api_" + std::to_string(random()) + std::to_string(random()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string source = (dir / "source.dat").string();
  std::string packed = (dir / "packed.da_").string();
  std::string back = (dir / "back.dat").string();
  for (const NamedInput& input : TableInputs(false)) {
    SCOPED_TRACE(input.name);
    WriteWholeFile(source, input.data);
    const char* argv[] = {COMPRESS_PROGRAM, source.c_str(), packed.c_str(),
                          nullptr};
    uint32_t status = 1;
    ASSERT_EQ(RunProgram(argv, nullptr, nullptr, nullptr, &status), 1);
    ASSERT_EQ(status, 0u);
    fs::remove(back);
    ASSERT_TRUE(ExpandWithLzApi(packed, back));
    EXPECT_TRUE(ReadWholeFile(back) == input.data);
  }
  fs::remove_all(dir);
}

}  // namespace
