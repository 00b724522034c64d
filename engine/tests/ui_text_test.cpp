// The destination page's text helpers: the folder as typed, trimmed, and
// the sizes as shown.
#include "engine/ui_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UiText, TrimsTheFolderAsTyped) {
  struct Case {
    const char* typed;
    const char* folder;
  } cases[] = {
      {"C:\\VELKOR", "C:\\VELKOR"},
      {"  C:\\VELKOR \t", "C:\\VELKOR"},
      {"C:\\VELKOR\\", "C:\\VELKOR"},
      {"C:\\VELKOR\\\\", "C:\\VELKOR"},
      {"C:\\", "C:\\"},
      {"C:\\\\", "C:\\"},
      {"\\\\server\\share\\", "\\\\server\\share"},
      {"D:\\My Programs\\Velkor", "D:\\My Programs\\Velkor"},
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    char out[260];
    ASSERT_EQ(TrimFolder(c.typed, out, sizeof out), 1) << c.typed;
    EXPECT_STREQ(out, c.folder) << c.typed;
  }
  // Room for five characters and the terminator. C:\VELKOR has nine, so the call returns 0. The
  // seven typed characters of the next case trim to C:\AB, which just fits: room is measured
  // against the trimmed folder, not the typed text.
  char small[6];
  EXPECT_EQ(TrimFolder("C:\\VELKOR", small, sizeof small), 0);
  EXPECT_EQ(TrimFolder(" C:\\AB ", small, sizeof small), 1);
  EXPECT_STREQ(small, "C:\\AB");
}

// A started kilobyte counts whole: 1025 bytes show as 2 KB, while 3387392 is exactly 3308 * 1024.
// The last case stays above 32 bits even after the division by 1024.
TEST(UiText, ShowsKilobytesRoundedUpWithSeparators) {
  struct Case {
    unsigned long long bytes;
    const char* text;
  } cases[] = {
      {0, "0 KB"},
      {1, "1 KB"},
      {1024, "1 KB"},
      {1025, "2 KB"},
      {999 * 1024ull, "999 KB"},
      {1000 * 1024ull, "1,000 KB"},
      {3387392, "3,308 KB"},
      {1234567ull * 1024, "1,234,567 KB"},
      {5ull << 40, "5,368,709,120 KB"},
  };
  for (const Case& c : cases) {
    char out[32];
    FormatKilobytes(c.bytes, out);
    EXPECT_STREQ(out, c.text) << c.bytes;
  }
}

}  // namespace
