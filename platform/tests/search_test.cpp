/*
 * Checks the directory search and the conversion of a time value to local calendar fields. The
 * search tests build files in a temporary directory, then either collect the names for a pattern
 * through a helper or walk the find, next and close calls by hand to inspect one record. A search
 * that found something must be closed, while kNoSearch leaves nothing to close. The calendar test
 * needs no files, but on POSIX it changes the process-wide time zone and restores it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/calendar_time.h"
#include "platform/directory_search.h"
#include "tests/support/test_support.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first.
#include <sys/utime.h>
#else
#include <stdlib.h>
#include <unistd.h>
#include <utime.h>
#endif

namespace {

// The first call already fills in an entry, hence the do-while: a name is stored before the next
// is asked for, and 0 means another one came. No match gives an empty list.
std::vector<std::string> Search(const std::string& pattern) {
  std::vector<std::string> names;
  FoundEntry found;
  SearchHandle search = FindFirstEntry(pattern.c_str(), &found);
  if (search == kNoSearch) return names;
  do {
    names.push_back(found.name);
  } while (FindNextEntry(search, &found) == 0);
  CloseSearch(search);
  return names;
}

// Sets access and write time alike. A failed ASSERT here returns from this helper only, and the
// calling test goes on.
void SetWriteTime(const std::string& path, int64_t timeValue) {
#ifdef _WIN32
  struct _utimbuf times = {static_cast<time_t>(timeValue),
                           static_cast<time_t>(timeValue)};
  ASSERT_EQ(_utime(path.c_str(), &times), 0);
#else
  struct utimbuf times = {static_cast<time_t>(timeValue),
                          static_cast<time_t>(timeValue)};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
#endif
}

class SearchTest : public ::testing::Test {
 protected:
  // Adds no separator, so each pattern brings its own and the cases can mix both kinds of slash.
  std::string In(const char* tail) const { return dir.Path() + tail; }
  TestDirectory dir;
};

TEST_F(SearchTest, PatternsMatchWithoutRegardToCase) {
  for (const char* name :
       {"beta.txt", "Alpha", "alpha2.TXT", "_under", "Zeta.dat", "noext"}) {
    dir.Write(name, "x");
  }
  dir.MakeDirectory("Sub");
  dir.Write("Sub/inner.txt", "x");

  // The mapping to upper case decides where _under goes: the underscore is 0x5F, above Z at 0x5A,
  // so it comes last. Mapping to lower case would put it before Alpha. Names without a dot, such
  // as noext, still match *.*, and a pattern ending in a separator finds nothing.
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      // "." and ".." lead, then by name after mapping a-z to A-Z.
      {"\\*.*",
       {".", "..", "Alpha", "alpha2.TXT", "beta.txt", "noext", "Sub",
        "Zeta.dat", "_under"}},
      {"\\*",
       {".", "..", "Alpha", "alpha2.TXT", "beta.txt", "noext", "Sub",
        "Zeta.dat", "_under"}},
      {"\\*.TXT", {"alpha2.TXT", "beta.txt"}},
      {"\\?ETA.*", {"beta.txt", "Zeta.dat"}},
      {"\\B?TA.TxT", {"beta.txt"}},
      {"\\A*", {"Alpha", "alpha2.TXT"}},
      {"/SUB\\*.*", {".", "..", "inner.txt"}},
      {"\\sub/INNER.TXT", {"inner.txt"}},
      {"\\NOEXT", {"noext"}},
      {"\\missing*", {}},
      {"\\missing", {}},
      {"\\nodir\\*.*", {}},
      {"\\Sub\\", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Search(In(c.pattern)), c.names) << c.pattern;
  }
}

#ifndef _WIN32
// Names equal after case mapping are ordered by their bytes: ABC, aBc, abc, since A is 0x41 and a
// is 0x61. AB leads as the shorter prefix, and abd follows because D sorts after C.
TEST_F(SearchTest, NamesDifferingOnlyInCaseComeInOneFixedOrder) {
  for (const char* name : {"abc", "ABC", "aBc", "abd", "AB"}) {
    dir.Write(name, "x");
  }
  EXPECT_EQ(
      Search(In("/*.*")),
      (std::vector<std::string>{".", "..", "AB", "ABC", "aBc", "abc", "abd"}));
  // A name with no exact match goes to the first of its case variants.
  FoundEntry found;
  // Without wildcards one entry at most is reported: three files match Abc apart from case, yet
  // the next call already returns -1.
  SearchHandle search = FindFirstEntry(In("/Abc").c_str(), &found);
  ASSERT_NE(search, kNoSearch);
  EXPECT_STREQ(found.name, "ABC");
  EXPECT_EQ(FindNextEntry(search, &found), -1);
  CloseSearch(search);
}
#endif

TEST_F(SearchTest, ReportsSizeWriteTimeAndAttributes) {
  dir.Write("data.bin", std::string(1000, 'd'));
  // The time is set after the contents are written, because writing would move it again.
  SetWriteTime(dir.Path("data.bin"), 1047660330);
  dir.Write("locked.txt", "");
  // Write permission is taken from owner, group and others, so that no write bit is left when the
  // entry is expected to be read-only.
  std::filesystem::permissions(dir.Path("locked.txt"),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  dir.MakeDirectory("folder");

  FoundEntry found;
  SearchHandle search = FindFirstEntry(In("\\DATA.BIN").c_str(), &found);
  ASSERT_NE(search, kNoSearch);
  EXPECT_STREQ(found.name, "data.bin");
  EXPECT_EQ(found.size, 1000u);
  EXPECT_EQ(found.writeTime, 1047660330);
  // Only these three bits are compared, so other attributes an entry may carry do not matter.
  EXPECT_EQ(found.attributes & (kFoundDirectory | kFoundReadOnly | kFoundLink),
            0u);
  // After the last entry, nothing is touched.
  FoundEntry before = found;
  EXPECT_EQ(FindNextEntry(search, &found), -1);
  EXPECT_EQ(std::memcmp(&before, &found, sizeof found), 0);
  CloseSearch(search);

  search = FindFirstEntry(In("\\Folder").c_str(), &found);
  ASSERT_NE(search, kNoSearch);
  EXPECT_EQ(found.attributes & (kFoundDirectory | kFoundLink), kFoundDirectory);
  EXPECT_EQ(found.size, 0u);
  CloseSearch(search);

  search = FindFirstEntry(In("\\locked.*").c_str(), &found);
  ASSERT_NE(search, kNoSearch);
  EXPECT_EQ(found.attributes & (kFoundDirectory | kFoundReadOnly),
            kFoundReadOnly);
  CloseSearch(search);

  // Nothing found: the record is left as it was.
  std::memset(&found, 0xAB, sizeof found);
  // With the 0xAB fill, a record that was merely cleared would also count as changed.
  before = found;
  EXPECT_EQ(FindFirstEntry(In("\\none.*").c_str(), &found), kNoSearch);
  EXPECT_EQ(std::memcmp(&before, &found, sizeof found), 0);
}

// The length 0x100000005 is 2^32 + 5, so the low 32 bits that are reported hold 5.
TEST_F(SearchTest, SizesFrom4GiBOnAreReportedModulo2To32) {
  // A sparse file: its length is set, nothing is written.
  std::string path = dir.Path("huge.bin");
  // The file must exist first: both OPEN_EXISTING and truncate work on an existing file only.
  dir.Write("huge.bin", "");
#ifdef _WIN32
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER length;
  length.QuadPart = 0x100000005LL;
  bool made =
      SetFilePointerEx(file, length, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
#else
  bool made = truncate(path.c_str(), 0x100000005LL) == 0;
#endif
  if (!made) GTEST_SKIP() << "no file of 4 GiB can be made here";
  FoundEntry found;
  SearchHandle search = FindFirstEntry(path.c_str(), &found);
  ASSERT_NE(search, kNoSearch);
  EXPECT_EQ(found.size, 5u);
  CloseSearch(search);
}

// The expected fields go through mktime to a time value and back through LocalCalendarTime, so the
// first half holds in whatever zone the machine uses. The tm structure counts years from 1900 and
// months from 0, so tm_mon 2 must come back as month 3.
TEST(CalendarTimeTest, GivesTheLocalCalendarFieldsOfATimeValue) {
  struct std::tm fields = {};
  fields.tm_year = 2003 - 1900;
  fields.tm_mon = 2;
  fields.tm_mday = 14;
  fields.tm_hour = 16;
  fields.tm_min = 45;
  fields.tm_sec = 30;
  // A negative value lets mktime work out whether daylight saving time applies.
  fields.tm_isdst = -1;
  std::time_t local = std::mktime(&fields);
  ASSERT_NE(local, static_cast<std::time_t>(-1));
  CalendarTime calendar;
  ASSERT_EQ(LocalCalendarTime(local, &calendar), 1);
  EXPECT_EQ(calendar.year, 2003);
  EXPECT_EQ(calendar.month, 3);
  EXPECT_EQ(calendar.day, 14);
  EXPECT_EQ(calendar.hour, 16);
  EXPECT_EQ(calendar.minute, 45);
  EXPECT_EQ(calendar.second, 30);

#ifndef _WIN32
  // In a fixed zone the result is known outright.
  const char* saved = getenv("TZ");
  // The text is copied because setenv may invalidate what getenv returned; later the pointer is
  // only tested for null.
  std::string savedZone = saved ? saved : "";
  // The sign in a POSIX zone is reversed: CET-1 lies one hour east of UTC. Summer time starts on
  // the last Sunday in March, so 14 March still has the one-hour offset.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  ASSERT_EQ(LocalCalendarTime(1047660330, &calendar), 1);
  EXPECT_EQ(calendar.hour, 17);  // 16:45:30 UTC is 17:45:30 in Berlin
  EXPECT_EQ(calendar.minute, 45);
  // Time value 0 is midnight UTC on 1 January 1970, which is 01:00 in this zone.
  ASSERT_EQ(LocalCalendarTime(0, &calendar), 1);
  EXPECT_EQ(calendar.year, 1970);
  EXPECT_EQ(calendar.hour, 1);
  // A variable that was unset is removed again rather than left empty, and tzset makes the C
  // library take up the restored zone.
  if (saved) {
    setenv("TZ", savedZone.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
#endif
}

}  // namespace
