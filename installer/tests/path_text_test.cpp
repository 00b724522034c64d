// What a path's text says of it: full or not.
#include "installer/path_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, KnowsAFullPath) {
  for (const char* full : {"C:\\", "c:\\x", "Z:\\a b\\c", "\\\\server\\share"})
    EXPECT_EQ(IsFullPath(full), 1) << full;
  for (const char* partial : {"", "C:", "C:VELKOR", "VELKOR", "\\VELKOR",
                              "\\\\", "\\\\\\x", "1:\\x", ":\\x"})
    EXPECT_EQ(IsFullPath(partial), 0) << partial;
}

}  // namespace
