/*
 * Checks the search functions from the bottom up: first the packing of DOS dates, then the filling
 * of one record, then whole searches over a small directory tree. The packing and filling tests
 * need no files, as they build their input by hand. The search tests share a fixture that writes
 * its tree anew for each test, and they name files with backslashes and often in another case than
 * on disk. Searches answer 0 for an entry and -1 for none.
 */
#include "support/file_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "tests/support/test_support.h"

namespace {

// Converts local calendar fields to a time value through mktime, so the expected DOS dates hold in
// whatever time zone the tests run.
int64_t LocalTime(int year, int month, int day, int hour, int minute,
                  int second) {
  std::tm fields = {};
  // Years count from 1900 and months from 0 in std::tm: March 2003 is stored as 103 and 2.
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // A negative value makes mktime work out itself whether summer time applies on that date.
  fields.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&fields));
}

TEST(PackDosDateTimeTest, PacksAndWrapsTheYear) {
  // The date is year - 1980 in 7 bits, then month and day: 23 << 9 | 3 << 5 | 14 is 0x2E6E. The
  // time holds seconds halved, 16 << 11 | 45 << 5 | 15 being 0x85AF, so seconds 30 and 31 give the
  // same value. Years outside 1980 to 2107 wrap modulo 128: 1970 is -10, stored as 118.
  struct {
    int year, month, day, hour, minute, second;
    uint16_t date, time;
  } cases[] = {
      {2003, 3, 14, 16, 45, 30, 0x2E6E, 0x85AF},
      {2003, 3, 14, 16, 45, 31, 0x2E6E, 0x85AF},
      {1970, 1, 1, 0, 0, 0, 0xEC21, 0x0000},       // year field 118
      {1979, 12, 31, 23, 59, 59, 0xFF9F, 0xBF7D},  // year field 127
      {1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},
      {2107, 12, 31, 0, 0, 0, 0xFF9F, 0x0000},
      {2108, 1, 1, 0, 0, 0, 0x0021, 0x0000},  // wraps to 0
  };
  for (const auto& c : cases) {
    uint16_t date = 0, time = 0;
    PackDosDateTime(&date, &time, c.year, c.month, c.day, c.hour, c.minute,
                    c.second);
    EXPECT_EQ(date, c.date) << c.year;
    EXPECT_EQ(time, c.time) << c.year;
  }
}

TEST(FillFileEntryTest, KeepsOnlyTheDirectoryBitAndFlagsLinks) {
  // Only bit 0x10 may survive into the record; a link is reported in its own field, and both can
  // be set for a linked directory.
  struct {
    uint32_t found;
    uint32_t attributes;
    uint8_t link;
  } cases[] = {
      {kFoundDirectory, 0x10, 0},
      {kFoundDirectory | kFoundReadOnly | 0x02 | 0x04 | 0x20, 0x10, 0},
      {kFoundDirectory | kFoundLink, 0x10, 1},
      {kFoundLink | 0x20, 0, 1},
      {kFoundReadOnly, 0, 0},  // read-only
      {0x02, 0, 0},            // hidden
      {0x04, 0, 0},            // system
      {0x20, 0, 0},            // archive
  };
  for (const auto& c : cases) {
    FoundEntry found = {};
    found.attributes = c.found;
    found.writeTime = LocalTime(2003, 3, 14, 16, 45, 30);
    found.size = 1234;
    std::strcpy(found.name, "name.txt");
    FileEntry entry;
    // Filled with a nonzero pattern first, so that a field or name byte left unwritten shows up in
    // the checks below.
    std::memset(&entry, 0xCC, sizeof entry);
    FillFileEntry(&entry, found);
    EXPECT_EQ(entry.attributes, c.attributes) << c.found;
    EXPECT_EQ(entry.link, c.link) << c.found;
    EXPECT_EQ(entry.size, 1234u);
    EXPECT_STREQ(entry.name, "name.txt");
    EXPECT_EQ(entry.name[sizeof entry.name - 1], 0);  // cleared behind it
    EXPECT_EQ(entry.dosDate, 0x2E6E);
    EXPECT_EQ(entry.dosTime, 0x85AF);
  }
}

TEST(FillFileEntryTest, DatesTheWriteTimeInLocalTime) {
  struct {
    int64_t writeTime;
    uint16_t date, time;
  } cases[] = {
      {LocalTime(2003, 3, 14, 16, 45, 31), 0x2E6E, 0x85AF},
      {LocalTime(1970, 7, 1, 12, 0, 0), 118 << 9 | 7 << 5 | 1, 12 << 11},
      {LocalTime(1979, 6, 15, 8, 30, 10), 127 << 9 | 6 << 5 | 15,
       8 << 11 | 30 << 5 | 5},
      {LocalTime(1980, 6, 15, 0, 0, 0), 6 << 5 | 15, 0},
  };
  // The expected fields are written as shifts here; 12 << 11 is noon, and 10 seconds are stored as
  // 5.
  for (const auto& c : cases) {
    FoundEntry found = {};
    found.writeTime = c.writeTime;
    FileEntry entry;
    FillFileEntry(&entry, found);
    EXPECT_EQ(entry.dosDate, c.date) << c.writeTime;
    EXPECT_EQ(entry.dosTime, c.time) << c.writeTime;
  }
  // No write time at all is dated as the time value 0.
  FoundEntry none = {}, zero = {};
  // The two records are compared with each other and not with constants, because the local date of
  // time value 0 depends on the time zone.
  none.writeTime = -1;
  FileEntry fromNone, fromZero;
  FillFileEntry(&fromNone, none);
  FillFileEntry(&fromZero, zero);
  EXPECT_EQ(fromNone.dosDate, fromZero.dosDate);
  EXPECT_EQ(fromNone.dosTime, fromZero.dosTime);
}

TEST(FillFileEntryTest, StoresANameOf259CharactersWhole) {
  FoundEntry found = {};
  // With its terminator the name takes 260 bytes, and the copy below must include that last byte.
  std::string name(259, 'n');
  std::memcpy(found.name, name.c_str(), name.size() + 1);
  FileEntry entry;
  FillFileEntry(&entry, found);
  EXPECT_EQ(std::string(entry.name), name);
}

class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Apart from the empty file, the sizes all differ, so a size tells which file was found.
    dir.Write("empty.txt", "");
    dir.Write("thousand.bin", std::string(1000, 't'));
    dir.Write("NoExt", "12345");
    dir.MakeDirectory("Sub");
    dir.Write("Sub/Data.BIN", std::string(77, 'd'));
  }
  std::string In(const char* tail) const { return dir.Path() + tail; }
  TestDirectory dir;
};

TEST_F(FileSearchTest, FileSizeOf) {
  // A size of 0 is no proof of an existing file: a missing file, an empty one and a missing
  // directory give the same answer.
  struct {
    const char* tail;
    uint32_t size;
  } cases[] = {
      {"\\missing.txt", 0},     {"\\empty.txt", 0},   {"\\thousand.bin", 1000},
      {"\\THOUSAND.BIN", 1000}, {"\\noext", 5},       {"\\sub\\data.bin", 77},
      {"\\SUB\\*.*", 0},        {"\\SUB\\*.bin", 77}, {"\\nodir\\*.*", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileSizeOf(In(c.tail).c_str()), c.size) << c.tail;
  }
  // With a wildcard, the size of the first entry the search reports.
  FileSearch search;
  FileEntry first;
  ASSERT_EQ(search.FindFirst(In("\\*.*").c_str(), &first), 0);
  EXPECT_EQ(FileSizeOf(In("\\*.*").c_str()), first.size);
}

TEST_F(FileSearchTest, ReportsEveryEntryAsADosRecord) {
  FileSearch search;
  FileEntry entry;
  ASSERT_EQ(search.FindFirst(In("\\*.*").c_str(), &entry), 0);
  std::string seen;
  FileEntry last;
  do {
    seen += std::string(entry.name) + "=" + std::to_string(entry.attributes) +
            ":" + std::to_string(entry.size) + " ";
    last = entry;
  } while (search.FindNext(&entry) == 0);
  // After the last entry the record stays as the last one filled.
  EXPECT_EQ(std::memcmp(&entry, &last, sizeof entry), 0);
  EXPECT_EQ(search.FindNext(&entry), -1);
  // The entries are looked up one by one since the order in which a directory lists them is not
  // fixed.
  for (const char* expected :
       {".=16:0 ", "..=16:0 ", "empty.txt=0:0 ", "thousand.bin=0:1000 ",
        "NoExt=0:5 ", "Sub=16:0 "}) {
    EXPECT_NE(seen.find(expected), std::string::npos) << expected << seen;
  }
  // The search stays in the one directory and does not descend into Sub.
  EXPECT_EQ(seen.find("Data.BIN"), std::string::npos);

  // A second FindFirst starts over (and, as leak checks show, closes the
  // first search).
  ASSERT_EQ(search.FindFirst(In("\\sub\\*.bin").c_str(), &entry), 0);
  EXPECT_STREQ(entry.name, "Data.BIN");
  EXPECT_EQ(search.FindNext(&entry), -1);

  // Nothing found: -1 and the record is untouched.
  FileSearch none;
  // The pattern makes a write by either failing call visible in the comparison below.
  std::memset(&entry, 0x5C, sizeof entry);
  FileEntry before = entry;
  EXPECT_EQ(none.FindFirst(In("\\*.none").c_str(), &entry), -1);
  EXPECT_EQ(none.FindNext(&entry), -1);
  EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0);
}

}  // namespace
