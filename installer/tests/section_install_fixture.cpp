/*
 * Installs a small disk set into a scratch folder, uninstalls it again, and repeats the install
 * with a failure at each counted operation. PrepareInstall fills the manifest, the sections and
 * the uninstall entry, and Install hands all three to RunInstall, so it must come first. The fault
 * is set through a free function and not held in the fixture, so it is cleared when a run is set
 * up and again after each failed install.
 */
#include "installer/tests/section_install_fixture.h"

#include <cstring>
#include <filesystem>

#include "installer/install_io.h"
#include "installer/install_journal.h"
#include "installer/section_lines.h"
#include "platform/uninstall_entry.h"

namespace fs = std::filesystem;

void SectionInstallTest::PrepareInstall(const std::vector<SetFile>& files,
                                        const std::string& lines) {
  SetInstallFault(-1);
  WriteDiskSet(scratch_.Path("set"), files);
  std::string inf = scratch_.Path("set/DISK1/setup.inf");
  char message[kManifestMessageRoom];
  ASSERT_EQ(ReadSetupManifest(inf.c_str(), manifest_, message, sizeof message),
            1)
      << message;
  ASSERT_NO_FATAL_FAILURE(ReadLines(lines));
  WriteFile(scratch_.Path("engine.exe"), "MZ the engine");
  strcpy(uninstall_.program, scratch_.Path("engine.exe").c_str());
  // The scratch path in the title makes the key taken from it this test's own, so TearDown removes
  // no other test's entry.
  strcpy(uninstall_.title, ("Velkor " + scratch_.Path()).c_str());
  uninstall_.group[0] = uninstall_.startProgram[0] = '\0';
  uninstall_.noIcons = 1;
  UninstallKeyOf(uninstall_.title, key_, sizeof key_);
  fs::create_directories(scratch_.Path("system"));
  fs::create_directories(Windows());
}

void SectionInstallTest::ReadLines(const std::string& lines) {
  // A new object drops the sections read earlier, so a test can read its own lines after SetUp has
  // read the first ones.
  sections_.emplace();
  char message[kSectionMessageRoom];
  ASSERT_TRUE(ReadSetupSectionsText(lines.data(),
                                    static_cast<uint32_t>(lines.size()),
                                    &*sections_, message, sizeof message))
      << message;
}

void SectionInstallTest::TearDown() {
  SetInstallFault(-1);
  RemoveUninstallEntry(key_);
}

InstallOutcome SectionInstallTest::Install(RecordingObserver& observer,
                                           const char* journal) {
  InstallPlaces places;
  strcpy(places.target, Target().c_str());
  strcpy(places.systemFolder, scratch_.Path("system").c_str());
  places.ntFamily = 1;
  // The product is given only a pointer to this text, so the string has to live until RunInstall
  // returns.
  std::string windows = Windows();
  ProductSections product = {&*sections_, windows.c_str(), "", components_,
                             silent_};
  return RunInstall(manifest_, scratch_.Path("set/DISK1").c_str(), places,
                    observer, journal, &uninstall_, &product);
}

UninstallOutcome SectionInstallTest::Uninstall(UninstallReport& report,
                                               const UninstallPlaces* places) {
  int left = -1;
  std::string program = Target() + "\\" + kUninstallProgram;
  return RunUninstall(Target().c_str(), program.c_str(), report, &left, places);
}

void SectionInstallTest::PutBack() {
  UninstallReport report;
  ASSERT_EQ(Uninstall(report), kUninstalled) << report.log;
  SetUp();
}

void SectionInstallTest::FailAtEveryStep(bool withJournal, bool kill,
                                         int* changed) {
  ASSERT_TRUE(withJournal || !kill) << "only a journal survives a kill";
  SCOPED_TRACE(withJournal ? "with a journal file" : "without");
  const std::string journalPath = JournalPath();
  const char* journal = withJournal ? journalPath.c_str() : nullptr;
  const std::string before = Snapshot();
  const bool targetBefore = fs::exists(Target());
  // Only the operations of the clean install that follows may count, because the total sets how
  // many faults are tried: a count of 3 gives faults 0, 1 and 2.
  ResetInstallOperationCount();
  {
    RecordingObserver clean;
    ASSERT_EQ(Install(clean, journal), kInstalled) << clean.Log();
  }
  const uint32_t operations = InstallOperationCount();
  ASSERT_NO_FATAL_FAILURE(PutBack());
  // Had PutBack left a trace, the comparisons in the loop would blame the failed installs for it.
  ASSERT_EQ(Snapshot(), before);
  for (uint32_t fault = 0; fault < operations; ++fault) {
    SCOPED_TRACE((kill ? "killed at operation " : "fault at operation ") +
                 std::to_string(fault));
    RecordingObserver observer;
    SetInstallFault(static_cast<int32_t>(fault), kill ? 1 : 0);
    ASSERT_EQ(Install(observer, journal), kInstallFailed) << observer.Log();
    // Disarmed before the recovery, which would otherwise run with the fault still set.
    SetInstallFault(-1);
    RecordingObserver next;
    if (kill) {
      // Compared before the recovery runs, since afterwards the snapshot should equal the old one
      // again.
      if (changed && Snapshot() != before) ++*changed;
      ASSERT_EQ(RecoverInterruptedInstall(journalPath.c_str(), next), 1)
          << next.Log();
    }
    EXPECT_EQ(Snapshot(), before) << observer.Log() << next.Log();
    EXPECT_EQ(fs::exists(Target()), targetBefore)
        << observer.Log() << next.Log();
    EXPECT_FALSE(fs::exists(journalPath)) << observer.Log();
  }
}
