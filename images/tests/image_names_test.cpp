#include <gtest/gtest.h>

#include <cstring>

#include "images/fat_format.h"
#include "images/fat_names.h"
#include "images/image_time.h"

TEST(FloppyFormats, ImagesHaveTheExactSizeOfEachFormat) {
  struct Case {
    const char* name;
    uint32_t bytes, clusters, clusterBytes;
  } cases[] = {
      {"1440", 1474560, 2847, 512}, {"1200", 1228800, 2371, 512},
      {"720", 737280, 713, 1024},   {"2880", 2949120, 2863, 1024},
      {"dmf", 1720320, 838, 2048},  {"DMF1024", 1720320, 1674, 1024},
  };
  for (const Case& c : cases) {
    const FloppyFormat* format = FindFloppyFormat(c.name);
    ASSERT_NE(format, nullptr) << c.name;
    EXPECT_EQ(ImageBytes(*format), c.bytes) << c.name;
    EXPECT_EQ(DataClusters(*format), c.clusters) << c.name;
    EXPECT_EQ(ClusterBytes(*format), c.clusterBytes) << c.name;
    // The geometry multiplies out to the image: 80 cylinders of 2 heads.
    EXPECT_EQ(80 * format->heads * format->sectorsPerTrack,
              format->totalSectors)
        << c.name;
    // The data area is whole clusters, and the FAT is the smallest with an
    // entry (12 bits) for every cluster and the two reserved ones.
    uint32_t dataSectors = format->totalSectors - FirstDataSector(*format);
    EXPECT_EQ(dataSectors % format->sectorsPerCluster, 0u) << c.name;
    EXPECT_GE(format->sectorsPerFat * kSectorBytes * 2 / 3, c.clusters + 2)
        << c.name;
    EXPECT_LT((format->sectorsPerFat - 1) * kSectorBytes * 2 / 3,
              c.clusters + 2)
        << c.name;
  }
  EXPECT_EQ(FindFloppyFormat("1400"), nullptr);
  EXPECT_EQ(FindFloppyFormat("dmf2048"), nullptr);
  EXPECT_EQ(FloppyFormatNames("|"), "1440|1200|720|2880|dmf|dmf1024");
}

TEST(ShortNames, ValidUpperCaseNamesKeepThemselvesOthersGetAnAlias) {
  struct Case {
    const char* name;
    const char* shortName;
    uint32_t entries;
  } cases[] = {
      {"README.TXT", "README.TXT", 1},
      {"A", "A", 1},
      {"12345678.123", "12345678.123", 1},
      {"SETUP.INF", "SETUP.INF", 1},
      // One case in each part: the short entry's case bits carry it.
      {"readme.txt", "README.TXT", 1},
      {"launcher.exe", "LAUNCHER.EXE", 1},
      {"README.txt", "README.TXT", 1},
      {"root", "ROOT", 1},
      {"_install.ovr", "_INSTALL.OVR", 1},
      {"Readme.txt", "README.TXT", 2},  // mixed case in a part needs it
      {"readme.Txt", "README.TXT", 2},
      {"Read Me.txt", "README~1.TXT", 2},    // blanks go
      {"123456789.TXT", "123456~1.TXT", 2},  // base too long
      {"archive.tar.gz", "ARCHIV~1.GZ",
       3},                     // the last dot starts the extension
      {".keep", "KEEP~1", 2},  // leading dots go
      {"a+b,c;d=e[f].txt", "A_B_C_~1.TXT", 3},  // invalid characters become '_'
      {"LONG.HTML", "LONG~1.HTM", 2},           // extension too long
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEF~1", 3},
  };
  for (const Case& c : cases) {
    std::vector<std::string> assigned = AssignShortNames({c.name});
    EXPECT_EQ(assigned[0], c.shortName) << c.name;
    EXPECT_EQ(EntriesForName(c.name), c.entries) << c.name;
  }
}

TEST(ShortNames, CaseBitsSayWhichPartIsLowerCase) {
  struct Case {
    const char* name;
    uint8_t bits;
  } cases[] = {
      {"setup.ini", kCaseLowerBase | kCaseLowerExtension},
      {"root", kCaseLowerBase},
      {"README.txt", kCaseLowerExtension},
      {"readme.TXT", kCaseLowerBase},
      {"lz32.dll", kCaseLowerBase | kCaseLowerExtension},
      {"123.456", 0},  // no letters: nothing to say
      {"SETUP.INI", 0},
      {"Readme.txt", 0},  // carried by long-name entries instead
      {"read me.txt", 0},
      {"longername.txt", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortNameCaseBits(c.name), c.bits) << c.name;
  }
}

TEST(ShortNames, AliasesInOneFolderNeverCollideWithEachOtherOrRealNames) {
  std::vector<std::string> names = {"Long File One.txt", "LONGFI~1.TXT",
                                    "Long File Two.txt", "long file three.TXT"};
  std::vector<std::string> assigned = AssignShortNames(names);
  EXPECT_EQ(assigned[1], "LONGFI~1.TXT");  // a real name keeps its own
  EXPECT_EQ(assigned[0], "LONGFI~2.TXT");
  EXPECT_EQ(assigned[2], "LONGFI~3.TXT");
  EXPECT_EQ(assigned[3], "LONGFI~4.TXT");
  // A lower-case short name is a real name too.
  assigned = AssignShortNames({"Long File.txt", "longfi~1.txt"});
  EXPECT_EQ(assigned[1], "LONGFI~1.TXT");
  EXPECT_EQ(assigned[0], "LONGFI~2.TXT");

  // Past nine the tail takes one more character from the base.
  std::vector<std::string> many;
  for (int i = 0; i < 12; ++i)
    many.push_back("document number " + std::to_string(i));
  assigned = AssignShortNames(many);
  EXPECT_EQ(assigned[8], "DOCUME~9");
  EXPECT_EQ(assigned[9], "DOCUM~10");
  EXPECT_EQ(assigned[11], "DOCUM~12");
}

TEST(LongNames, EntriesCarryTheNameInPartsWithTheChecksum) {
  // The checksum of "README~1TXT", worked by hand from the rotate-and-add rule.
  uint8_t packed[11];
  PackShortName("README~1.TXT", packed);
  EXPECT_EQ(memcmp(packed, "README~1TXT", 11), 0);
  uint8_t sum = 0;
  for (uint8_t b : packed)
    sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + b);
  EXPECT_EQ(LongNameChecksum(packed), sum);

  // 14 characters: two parts; the second holds "x", the terminator, then
  // 0xFFFF to the end of the entry.
  std::string name = "Read Me Now.tx";
  ASSERT_EQ(EntriesForName(name), 3u);
  uint8_t entries[64];
  WriteLongNameEntries(name, packed, entries);
  EXPECT_EQ(entries[0], 0x42);   // part 2, the last, stored first
  EXPECT_EQ(entries[32], 0x01);  // part 1
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(entries[32 * k + 11], kAttributeLongName);
    EXPECT_EQ(entries[32 * k + 13], sum);
    EXPECT_EQ(entries[32 * k + 26], 0);
    EXPECT_EQ(entries[32 * k + 27], 0);
  }
  EXPECT_EQ(entries[32 + 1], 'R');
  EXPECT_EQ(entries[32 + 30], 't');  // character 13, the last of part 1
  EXPECT_EQ(entries[1], 'x');
  EXPECT_EQ(entries[2], 0x00);
  EXPECT_EQ(entries[3], 0x00);  // the terminator
  EXPECT_EQ(entries[4], 0x00);
  EXPECT_EQ(entries[5], 0xFF);  // then padding
  EXPECT_EQ(entries[31], 0xFF);
}

TEST(HoldableNames, TheImageRefusesWhatTheFormatCannotHold) {
  struct Case {
    std::string name;
    bool holdable;
  } cases[] = {
      {"Read Me.txt", true},
      {".keep", true},
      {std::string(255, 'a'), true},
      {std::string(256, 'a'), false},
      {"a:b", false},
      {"what?", false},
      {"tab\there", false},
      {"caf\xc3\xa9", false},
      {"trailing.", false},
      {"trailing ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WhyNameCannotBeHeld(c.name).empty(), c.holdable) << c.name;
  }
}

TEST(VolumeLabels, GivenLabelsAreCheckedDefaultsAreMadeFit) {
  std::string why;
  EXPECT_EQ(MakeVolumeLabel("velkor 1", &why), "VELKOR 1");
  EXPECT_EQ(MakeVolumeLabel("ABCDEFGHIJKL", &why), "");
  EXPECT_EQ(MakeVolumeLabel("", &why), "");
  EXPECT_EQ(MakeVolumeLabel("a.b", &why), "");
  EXPECT_NE(why.find("'.'"), std::string::npos);
  EXPECT_EQ(DefaultVolumeLabel("disk1"), "DISK1");
  EXPECT_EQ(DefaultVolumeLabel("my.product.disk"), "MY_PRODUCT_");
}

TEST(Stamps, UtcCalendarAndTheFormatsYears) {
  struct Case {
    int64_t time;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {315532800, 1980, 1, 1, 0, 0, 0},
      {951782400 + 86399, 2000, 2, 29, 23, 59,
       58},  // leap day, odd second rounds down
      {1766016000, 2025, 12, 18, 0, 0, 0},
      {0, 1980, 1, 1, 0, 0, 0},  // before 1980: held at its start
      {4354819200LL, 2107, 12, 31, 23, 59, 58},  // 2108: held at the end
  };
  for (const Case& c : cases) {
    DosStamp stamp = UtcStamp(c.time);
    EXPECT_EQ(stamp.date, ((c.year - 1980) << 9) | (c.month << 5) | c.day)
        << c.time;
    EXPECT_EQ(stamp.time, (c.hour << 11) | (c.minute << 5) | (c.second / 2))
        << c.time;
  }
}
