/*
 * Checks how a directory of the manifest becomes a folder on the machine, and which entry installs
 * when system and ntsys32 both carry a file. Places describes the machine: its target folder and
 * whether it is of the NT family. The second test puts the same question to EntryInstalls and
 * MarkInstallingEntries and holds both to one table, so the two must keep agreeing.
 */
#include "installer/destination_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

InstallPlaces Places(const char* target, int ntFamily) {
  InstallPlaces places;
  strcpy(places.target, target);
  strcpy(places.systemFolder, "C:\\WINDOWS\\SYSTEM32");
  places.ntFamily = ntFamily;
  return places;
}

TEST(DestinationTable, SendsEachTreeToItsFolder) {
  struct Case {
    const char* directory;
    const char* target;
    const char* folder;
  } cases[] = {
      {"root", "C:\\VELKOR", "C:\\VELKOR"},
      {"ROOT\\doc\\images", "C:\\VELKOR", "C:\\VELKOR\\doc\\images"},
      {"root\\doc", "C:\\", "C:\\doc"},
      {"root", "C:\\", "C:\\"},
      {"system", "C:\\VELKOR", "C:\\WINDOWS\\SYSTEM32"},
      {"system\\fonts", "C:\\VELKOR", "C:\\WINDOWS\\SYSTEM32\\fonts"},
      {"ntsys32\\drivers", "C:\\VELKOR", "C:\\WINDOWS\\SYSTEM32\\drivers"},
  };
  for (const Case& c : cases) {
    char folder[kPathRoom];
    InstallPlaces places = Places(c.target, 1);
    ASSERT_EQ(DestinationFolder(c.directory, places, folder, sizeof folder), 1);
    EXPECT_STREQ(folder, c.folder) << c.directory;
  }
  // A destination that does not fit is refused, not cut.
  InstallPlaces places = Places(("C:\\" + std::string(250, 'x')).c_str(), 1);
  // The target has 3 + 250 = 253 characters; with a backslash and ten digits the result would need
  // 264 and an ending zero.
  char folder[kPathRoom];
  EXPECT_EQ(
      DestinationFolder("root\\0123456789", places, folder, sizeof folder), 0);
}

void Add(RecordArray& manifest, const char* directory, const char* name) {
  ManifestEntry entry = {};
  entry.disk = 1;
  strcpy(entry.directory, directory);
  strcpy(entry.name, name);
  ASSERT_EQ(manifest.AppendRecord(&entry), 1);
}

// On NT entry 0 gives way to entry 3, the names compared without regard to case; entry 2 stays
// because its subfolder differs. Off NT no ntsys32 entry installs.
TEST(DestinationTable, ChoosesBetweenSystemAndNtSystemByFamily) {
  RecordArray manifest(sizeof(ManifestEntry));
  Add(manifest, "system", "SHARED.DLL");       // 0: also in ntsys32
  Add(manifest, "system", "ONLY9X.DLL");       // 1
  Add(manifest, "system\\sub", "SHARED.DLL");  // 2: another place
  Add(manifest, "ntsys32", "shared.dll");      // 3
  Add(manifest, "ntsys32", "ONLYNT.DLL");      // 4
  Add(manifest, "root", "SHARED.DLL");         // 5
  const int onNt[] = {0, 1, 1, 1, 1, 1};
  const int on9x[] = {1, 1, 1, 0, 0, 1};
  uint8_t marksNt[6], marks9x[6];
  ASSERT_EQ(MarkInstallingEntries(manifest, Places("C:\\V", 1), marksNt), 1);
  ASSERT_EQ(MarkInstallingEntries(manifest, Places("C:\\V", 0), marks9x), 1);
  for (uint32_t i = 0; i < manifest.Count(); ++i) {
    EXPECT_EQ(EntryInstalls(manifest, i, Places("C:\\V", 1)), onNt[i]) << i;
    EXPECT_EQ(EntryInstalls(manifest, i, Places("C:\\V", 0)), on9x[i]) << i;
    EXPECT_EQ(marksNt[i], onNt[i]) << i;
    EXPECT_EQ(marks9x[i], on9x[i]) << i;
  }
}

}  // namespace
