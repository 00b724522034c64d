// What the tests of each kind of change beyond the files share (registry
// values, INI keys, deletes): a one-disk set installed on the host with
// setup.ini lines of the test's own, uninstalled again, and the run that
// fails the install at every changing operation in turn.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/install_run.h"
#include "installer/setup_manifest_reader.h"
#include "installer/setup_sections.h"
#include "installer/tests/install_test_support.h"
#include "installer/uninstall_log.h"
#include "installer/uninstall_record.h"
#include "installer/uninstall_run.h"

// Records what the uninstaller said; it cannot ask about shared files.
class UninstallReport : public UninstallObserver {
 public:
  void LogLine(const char* text) override { log += std::string(text) + "\n"; }
  int AskRemoveShared(const char*) override { return kCannotAsk; }
  std::string log;
};

class SectionInstallTest : public ::testing::Test {
 protected:
  // The disk set of files, the sections read from lines, an uninstall entry
  // of this test's own (the entries of this host live in the process), and
  // empty system and Windows folders. Called from SetUp, which may run again
  // inside a test to start afresh.
  void PrepareInstall(const std::vector<SetFile>& files,
                      const std::string& lines);
  // The sections read afresh from lines; what was read before goes.
  void ReadLines(const std::string& lines);
  void TearDown() override;

  std::string Target() { return scratch_.Path("velkor"); }
  std::string Windows() { return scratch_.Path("windows"); }
  std::string JournalPath() { return scratch_.Path("install.jnl"); }
  InstallOutcome Install(RecordingObserver& observer,
                         const char* journal = nullptr);
  UninstallOutcome Uninstall(UninstallReport& report,
                             const UninstallPlaces* places = nullptr);

  // Everything the test's lines touch, as text: what "exactly as before" is
  // compared on.
  virtual std::string Snapshot() = 0;
  // After a clean install, everything as it was before it: the uninstaller
  // and SetUp again, unless a test knows better.
  virtual void PutBack();

  // A clean install counts the changing operations, and PutBack undoes it;
  // then the install fails at each operation in turn: by a fault, or with
  // kill by a kill that the next start's recovery (from the journal) undoes.
  // After each: Snapshot() as before, the target there only if it was
  // before, and no journal left. *changed counts the kills that left a
  // change behind for the recovery to undo. Wrap in ASSERT_NO_FATAL_FAILURE.
  void FailAtEveryStep(bool withJournal, bool kill, int* changed = nullptr);

  TestDirectory scratch_;
  RecordArray manifest_{sizeof(ManifestEntry)};
  std::optional<SetupSections> sections_;
  uint32_t components_ = 0;  // those the install is given
  int silent_ = 0;           // the install is told it runs silent
  UninstallSetup uninstall_;
  char key_[kUninstallKeyMax + 1];
};
