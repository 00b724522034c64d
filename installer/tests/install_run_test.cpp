/*
 * Runs whole installs from a disk set written into a scratch folder and compares the resulting
 * trees with what the set should give. The fixture writes the set and parses its setup.inf into
 * manifest_; Install hands that manifest, the first disk's folder and the destinations to
 * RunInstall, while a RecordingObserver keeps log and progress and answers questions. Tests stop
 * an install by damaged disks, by cancelling or through SetInstallFault, then check that the trees
 * are as before. The fault setting and the shared counts are not held by the fixture, so tests
 * reset them by hand.
 */
#include "installer/install_run.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "installer/install_io.h"
#include "installer/install_journal.h"
#include "installer/setup_manifest_reader.h"
#include "installer/tests/install_test_support.h"
#include "platform/system_files.h"

namespace fs = std::filesystem;

namespace {

// A xorshift generator: the same size and seed give the same bytes in each run. The seed must not
// be zero, because shifting and xoring zero gives zero again and the string would hold nothing but
// zero bytes. The output has little repetition to pack, so the packed file stays large too.
std::string Noise(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t x = seed;
  for (char& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x >> 24);
  }
  return bytes;
}

// Three disks; the last file is large enough for several progress reports.
std::vector<SetFile> StandardSet() {
  // The order here becomes the order of the lines in setup.inf. EMPTY.DAT covers a file without
  // bytes, and BIG.DAT stands after all the others, so damage to it comes late in an install.
  return {
      {1, "system", "SHARED.DLL", "system file"},
      {1, "root", "APP.EXE", "MZ application"},
      {1, "root\\doc", "README.TXT", "read me\r\n"},
      {2, "root\\doc\\images", "SCREEN.TXT", std::string(5000, 'x')},
      {2, "root", "EMPTY.DAT", ""},
      {3, "root\\data", "BIG.DAT", Noise(300000, 7)},
  };
}

// The fixture's scratch_ owns the folder that its paths lie in, set_ remembers what was written to
// the disks so that ExpectedTarget can derive the result, and manifest_ holds setup.inf as parsed.
// A test that edits setup.inf must read it into manifest_ again, because Install passes manifest_
// on as it stands.
class InstallRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Minus one turns the fault off. This is done before and after each test because the setting
    // outlives the test that made it: one that stops at a failed ASSERT would otherwise hand its
    // fault to the next.
    SetInstallFault(-1);
    Use(StandardSet());
    // The target is left out on purpose of the start state, so a test can see whether a failed
    // install also removes a target folder it made.
    fs::create_directories(System());
  }
  void TearDown() override { SetInstallFault(-1); }

  void Use(const std::vector<SetFile>& set) {
    set_ = set;
    // The old disks go first, or files of the earlier set would stay beside the new ones.
    fs::remove_all(scratch_.Path("set"));
    WriteDiskSet(scratch_.Path("set"), set_);
    char message[kManifestMessageRoom];
    std::string path = scratch_.Path("set/DISK1/setup.inf");
    // A failed ASSERT returns from Use only, not from the test that called it. When SetUp is the
    // caller, GoogleTest still skips the test body.
    ASSERT_EQ(
        ReadSetupManifest(path.c_str(), manifest_, message, sizeof message), 1)
        << message;
  }
  std::string Target() { return scratch_.Path("target"); }
  std::string System() { return scratch_.Path("windows/system"); }
  std::string Disk(int n) {
    return scratch_.Path("set/DISK" + std::to_string(n));
  }

  // With a null journal the install can only roll back by itself; the tests of a killed program
  // pass a path, since the next start needs that file to know what to undo.
  InstallOutcome Install(RecordingObserver& observer,
                         const char* journal = nullptr) {
    InstallPlaces places;
    strcpy(places.target, Target().c_str());
    strcpy(places.systemFolder, System().c_str());
    places.ntFamily = 1;
    return RunInstall(manifest_, Disk(1).c_str(), places, observer, journal);
  }
  std::string Journal() { return scratch_.Path("install.jnl"); }
  // The shared count of a file of the system folder, by the path the
  // install gives it.
  uint32_t SharedCount(const char* name) {
    // Starts at a number no test expects, so a read that leaves it untouched cannot pass for a
    // real count.
    uint32_t count = 99;
    EXPECT_EQ(ReadSharedCount((System() + "\\" + name).c_str(), &count), 1);
    return count;
  }

  // What the set puts where.
  Tree ExpectedTarget() {
    Tree tree;
    for (const SetFile& f : set_) {
      std::string d = f.directory;
      for (char& c : d) {
        if (c == '\\') c = '/';
      }
      if (d.rfind("root", 0) == 0) {
        // Drops "root" and its separator: "root" gives an empty prefix, "root/doc" gives "doc/"
        // and "root/doc/images" gives "doc/images/". The length test is needed because substr(5)
        // throws on a string of four characters. System files never get here and are compared
        // separately.
        std::string below = d.size() > 4 ? d.substr(5) + "/" : "";
        tree[below + f.name] = f.bytes;
      }
    }
    return tree;
  }

  TestDirectory scratch_;
  std::vector<SetFile> set_;
  RecordArray manifest_{sizeof(ManifestEntry)};
};

TEST_F(InstallRunTest, InstallsEveryFileByteForByteWithItsDate) {
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  EXPECT_EQ(ReadTree(Target()), ExpectedTarget());
  EXPECT_EQ(ReadTree(System()), (Tree{{"SHARED.DLL", "system file"}}));
  EXPECT_EQ(observer.lastDone, observer.total);
  // The total counts unpacked bytes: APP.EXE, README.TXT, SCREEN.TXT, BIG.DAT and SHARED.DLL in
  // that order, 305034 together. EMPTY.DAT adds nothing.
  EXPECT_EQ(observer.total, 14u + 9 + 5000 + 300000 + 11);
  EXPECT_FALSE(observer.progressOverTotal);
  // The big file is reported more than once on its way.
  EXPECT_GE(observer.reports, 6 + 4);

  // 1992-01-30 at local noon.
  struct tm noon = {};
  // Years count from 1900 and months from 0, so this is the date ManifestLine puts in each line. A
  // tm_isdst of -1 lets mktime find out whether summer time applies.
  noon.tm_year = 92;
  noon.tm_mon = 0;
  noon.tm_mday = 30;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  time_t expected = mktime(&noon);
  for (const char* file : {"APP.EXE", "data/BIG.DAT", "EMPTY.DAT"}) {
    auto written = fs::last_write_time(Target() + "/" + file);
    // The file clock may start at another epoch than time_t, so the file's age relative to now is
    // added to the present time. The clocks are read moments apart and the age is cut to whole
    // seconds, hence the two seconds allowed below.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        written.time_since_epoch() -
        fs::file_time_type::clock::now().time_since_epoch());
    time_t at = time(nullptr) + seconds.count();
    EXPECT_LE(std::abs(static_cast<double>(at - expected)), 2.0) << file;
  }
}

TEST_F(InstallRunTest, InstallsTwiceOverItselfAndLeavesNothingBehind) {
  RecordingObserver first, second;
  ASSERT_EQ(Install(first), kInstalled) << first.Log();
  // Nothing is cleared in between, so this run meets the first one's files in both folders.
  ASSERT_EQ(Install(second), kInstalled) << second.Log();
  EXPECT_EQ(ReadTree(Target()), ExpectedTarget());
  EXPECT_EQ(ReadTree(System()), (Tree{{"SHARED.DLL", "system file"}}));
  // Each install that uses a system file counts it; the second one found it
  // as new as its own and left it.
  EXPECT_EQ(SharedCount("SHARED.DLL"), 2u);
  EXPECT_NE(second.Log().find("SHARED.DLL: the file there is as new"),
            std::string::npos)
      << second.Log();
}

void SetWriteYear(const std::string& path, int year) {
  struct tm day = {};
  day.tm_year = year - 1900;
  day.tm_mday = 1;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  // Negative for a past year. Adding the distance to the file clock's own now avoids converting
  // between epochs. The month stays 0, so the result is noon on 1 January.
  auto since = std::chrono::seconds(mktime(&day) - time(nullptr));
  fs::last_write_time(path, fs::file_time_type::clock::now() + since);
}

// Without version resources (none are read on this host) the dates decide,
// for the system folder only: the target's files are always replaced.
TEST_F(InstallRunTest, ANewerSystemFileStaysAndAnOlderOneIsReplaced) {
  WriteTree(System(), {{"SHARED.DLL", "newer shared"}});
  WriteTree(Target(), {{"APP.EXE", "newer application"}});
  // The set's files are dated January 1992, so 2001 makes this one newer and 1985 further down
  // makes it older.
  SetWriteYear(System() + "/SHARED.DLL", 2001);
  SetWriteYear(Target() + "/APP.EXE", 2001);
  RecordingObserver newer;
  ASSERT_EQ(Install(newer), kInstalled) << newer.Log();
  EXPECT_EQ(ReadTree(System()), (Tree{{"SHARED.DLL", "newer shared"}}));
  EXPECT_EQ(ReadTree(Target())["APP.EXE"], "MZ application");
  EXPECT_NE(newer.Log().find("SHARED.DLL: the file there is newer"),
            std::string::npos)
      << newer.Log();
  // The install counts itself as a user of the file even though it kept the one already there; the
  // second install then brings the count to 2.
  EXPECT_EQ(SharedCount("SHARED.DLL"), 1u);

  SetWriteYear(System() + "/SHARED.DLL", 1985);
  RecordingObserver older;
  ASSERT_EQ(Install(older), kInstalled) << older.Log();
  EXPECT_EQ(ReadTree(System()), (Tree{{"SHARED.DLL", "system file"}}));
  EXPECT_EQ(SharedCount("SHARED.DLL"), 2u);
}

// APP.EXE and README.TXT are also in the set and get replaced. MINE.TXT and the empty folder are
// not, so they have to survive a successful install as well as a failed one.
const Tree kTargetBefore = {
    {"APP.EXE", "old application"},
    {"doc/README.TXT", "old read me"},
    {"MINE.TXT", "the user's own"},
    {"empty/", ""},
};
const Tree kSystemBefore = {{"SHARED.DLL", "old shared"}, {"OTHER.DLL", "x"}};

// A fault at every changing operation in turn (a folder made, a file
// created, a write, a close, a date, a move, a journal record), without and
// with a journal file: each failed install leaves the target and the system
// folder exactly as they were, old files restored, and no journal behind.
TEST_F(InstallRunTest, RollsBackAfterAFaultAtEachStep) {
  for (bool withJournal : {false, true}) {
    SCOPED_TRACE(withJournal ? "with a journal file"
                             : "without a journal file");
    std::string journalPath = Journal();
    const char* journal = withJournal ? journalPath.c_str() : nullptr;
    fs::remove_all(Target());
    fs::remove_all(System());
    const Tree& before = kTargetBefore;
    const Tree& systemBefore = kSystemBefore;
    WriteTree(Target(), before);
    WriteTree(System(), systemBefore);

    // A run without a fault counts the changing operations, and that number bounds the loop below.
    // It must start from the same trees as the failing runs, since files to replace and folders
    // already present can change the number.
    ResetInstallOperationCount();
    {
      RecordingObserver clean;
      SetInstallFault(-1);
      ASSERT_EQ(Install(clean, journal), kInstalled) << clean.Log();
    }
    const uint32_t operations = InstallOperationCount();
    // The clean run raised the count to 1. Removing the folders does not lower it, so without this
    // reset the check for 0 after each fault would fail.
    WriteSharedCount((System() + "\\SHARED.DLL").c_str(), 0);
    // Guards the loop: if the counter stood still, no fault would be tried and the test would pass
    // without testing anything.
    ASSERT_GT(operations, 20u);
    fs::remove_all(Target());
    fs::remove_all(System());
    WriteTree(Target(), before);
    WriteTree(System(), systemBefore);

    for (uint32_t fault = 0; fault < operations; ++fault) {
      SCOPED_TRACE("fault at operation " + std::to_string(fault));
      RecordingObserver observer;
      // Indexes from 0 to operations - 1 reach the first and the last operation alike. The trees
      // are not rebuilt between rounds because each failed install has to restore them, so one bad
      // rollback also shows in the rounds after it.
      SetInstallFault(static_cast<int32_t>(fault));
      ASSERT_EQ(Install(observer, journal), kInstallFailed) << observer.Log();
      EXPECT_EQ(ReadTree(Target()), before) << observer.Log();
      EXPECT_EQ(ReadTree(System()), systemBefore);
      EXPECT_EQ(SharedCount("SHARED.DLL"), 0u) << observer.Log();
      EXPECT_FALSE(fs::exists(Journal()));
    }
    SetInstallFault(-1);
    fs::remove_all(Target());
    fs::remove_all(System());
    WriteSharedCount((System() + "\\SHARED.DLL").c_str(), 0);
    WriteTree(Target(), before);
    WriteTree(System(), systemBefore);
    RecordingObserver last;
    ASSERT_EQ(Install(last, journal), kInstalled);
    // ExpectedTarget knows only the set's files, so what the user had besides them is added by
    // hand.
    Tree after = ExpectedTarget();
    after["MINE.TXT"] = "the user's own";
    after["empty/"] = "";
    EXPECT_EQ(ReadTree(Target()), after);
    EXPECT_FALSE(fs::exists(Journal()));
  }
}

// The program killed at every changing operation in turn: nothing is
// undone then, but the next start finds the journal and undoes all of it.
TEST_F(InstallRunTest, AnInterruptedInstallIsUndoneAtTheNextStart) {
  WriteTree(Target(), kTargetBefore);
  WriteTree(System(), kSystemBefore);
  std::string journal = Journal();
  ResetInstallOperationCount();
  {
    RecordingObserver clean;
    ASSERT_EQ(Install(clean, journal.c_str()), kInstalled) << clean.Log();
  }
  const uint32_t operations = InstallOperationCount();
  WriteSharedCount((System() + "\\SHARED.DLL").c_str(), 0);
  fs::remove_all(Target());
  fs::remove_all(System());
  WriteTree(Target(), kTargetBefore);
  WriteTree(System(), kSystemBefore);
  int changedBeforeRecovery = 0;
  for (uint32_t fault = 0; fault < operations; ++fault) {
    SCOPED_TRACE("killed at operation " + std::to_string(fault));
    RecordingObserver observer;
    // The second argument turns the fault into a kill: the install stops without rolling back and
    // its journal stays on disk.
    SetInstallFault(static_cast<int32_t>(fault), 1);
    ASSERT_EQ(Install(observer, journal.c_str()), kInstallFailed)
        << observer.Log();
    // The fault must be off before the recovery, which makes changes of its own that it could
    // stop.
    SetInstallFault(-1);
    // A kill at an early operation may come before anything in the target has changed, so the
    // rounds that did change it are counted instead of expecting a change in each.
    if (ReadTree(Target()) != kTargetBefore) ++changedBeforeRecovery;
    RecordingObserver next;
    // A return of 1 is required in each round, even when the kill came at operation 0.
    ASSERT_EQ(RecoverInterruptedInstall(journal.c_str(), next), 1)
        << next.Log();
    EXPECT_EQ(ReadTree(Target()), kTargetBefore) << next.Log();
    EXPECT_EQ(ReadTree(System()), kSystemBefore);
    EXPECT_EQ(SharedCount("SHARED.DLL"), 0u) << next.Log();
    EXPECT_FALSE(fs::exists(journal));
  }
  // The kills did leave changes behind for the recovery to undo.
  EXPECT_GT(changedBeforeRecovery, 10);
  // A new install first undoes what an interrupted one left.
  SetInstallFault(static_cast<int32_t>(operations / 2), 1);
  RecordingObserver killed;
  ASSERT_EQ(Install(killed, journal.c_str()), kInstallFailed);
  SetInstallFault(-1);
  RecordingObserver again;
  // RecoverInterruptedInstall is not called here. RunInstall itself has to find the journal left
  // half way through and undo it before it starts, which the log line confirms.
  ASSERT_EQ(Install(again, journal.c_str()), kInstalled) << again.Log();
  EXPECT_NE(again.Log().find("the interrupted install was undone"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(journal));
}

TEST_F(InstallRunTest, ADamagedFileOnTheLastDiskRollsEverythingBack) {
  WriteTree(Target(), {{"APP.EXE", "old application"}});
  std::string big = Disk(3) + "/root/data/BIG.DAT";
  // Kept in packed form, so that half of it is a proper beginning that ends too soon.
  std::string packed = ReadFileBytes(big);
  struct Damage {
    const char* what;
    std::string bytes;
  } damages[] = {
      {"cut short", packed.substr(0, packed.size() / 2)},
      {"not compressed", "plain text"},
      {"empty", ""},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    WriteFile(big, d.bytes);
    RecordingObserver observer;
    // This observer cannot ask the user, so the damage counts as a failure. An answer of 0 to the
    // retry question would give kInstallCancelled instead.
    EXPECT_EQ(Install(observer), kInstallFailed);
    EXPECT_EQ(ReadTree(Target()), (Tree{{"APP.EXE", "old application"}}));
    EXPECT_EQ(ReadTree(System()), Tree{});
    EXPECT_NE(observer.Log().find("BIG.DAT is damaged"), std::string::npos)
        << observer.Log();
  }
  // Missing altogether once the disk was found: damaged as well.
  fs::remove(big);
  // A folder takes the file's name, so disk 3 is still in place but there is no file to read.
  fs::create_directories(Disk(3) + "/root/data/BIG.DAT");
  RecordingObserver observer;
  EXPECT_EQ(Install(observer), kInstallFailed);
  EXPECT_EQ(ReadTree(Target()), (Tree{{"APP.EXE", "old application"}}));
}

TEST_F(InstallRunTest, ADamagedFileIsTriedAgainWhenTheUserMendsIt) {
  std::string big = Disk(3) + "/root/data/BIG.DAT";
  std::string packed = ReadFileBytes(big);
  WriteFile(big, packed.substr(0, 1000));
  // The user mends the disk when asked, then says "retry".
  class MendingObserver : public RecordingObserver {
   public:
    std::string path, bytes;
    int AskRetryDamaged(int disk, const char* name) override {
      // The file is mended before the answer goes back, because a 1 makes the install read it
      // again. The base method then switches to kCannotAsk, so a file that is still damaged ends
      // the install instead of raising the question for ever.
      WriteFile(path, bytes);
      return RecordingObserver::AskRetryDamaged(disk, name);
    }
  } mending;
  mending.retryAnswer = 1;
  mending.path = big;
  mending.bytes = packed;
  ASSERT_EQ(Install(mending), kInstalled) << mending.Log();
  EXPECT_EQ(ReadTree(Target()), ExpectedTarget());
  // Bytes of the failed first try must not be counted twice, or the last report would lie above
  // the total.
  EXPECT_EQ(mending.lastDone, mending.total);

  // Cancelled at the damaged file instead: rolled back, status cancelled.
  fs::remove_all(Target());
  fs::remove_all(System());
  // Puts back the state SetUp leaves, with a system folder but no target.
  fs::create_directories(System());
  WriteFile(big, packed.substr(0, 1000));
  RecordingObserver cancelling;
  cancelling.retryAnswer = 0;
  EXPECT_EQ(Install(cancelling), kInstallCancelled);
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_EQ(ReadTree(System()), Tree{});
}

TEST_F(InstallRunTest, ACancelRollsBack) {
  WriteTree(Target(), {{"APP.EXE", "old application"}});
  // The observer cancels once reports exceed this number: 0 cancels from the first report on, 8
  // from the ninth. A full install of this set gives at least 10 reports, so each value takes
  // effect before the end.
  for (int after : {0, 3, 8}) {
    SCOPED_TRACE(after);
    RecordingObserver observer;
    observer.cancelAfter = after;
    EXPECT_EQ(Install(observer), kInstallCancelled) << observer.Log();
    EXPECT_EQ(ReadTree(Target()), (Tree{{"APP.EXE", "old application"}}));
    EXPECT_EQ(ReadTree(System()), Tree{});
  }
}

TEST_F(InstallRunTest, AMissingDiskFailsSilentlyAndCancelsWhenRefused) {
  // Without an answerDisk function AskForDisk returns kCannotAsk, and the install fails. The empty
  // answer further down makes it return 0, which stands for a refusal and ends in
  // kInstallCancelled.
  fs::remove_all(Disk(2));
  RecordingObserver silent;
  EXPECT_EQ(Install(silent), kInstallFailed);
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_EQ(ReadTree(System()), Tree{});
  EXPECT_NE(silent.Log().find("disk 2 was not found"), std::string::npos);

  RecordingObserver user;
  user.answerDisk = [](int) { return std::string(); };
  EXPECT_EQ(Install(user), kInstallCancelled);
  EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(InstallRunTest, ASizeOtherThanTheManifestsIsADamagedFile) {
  std::vector<SetFile> set = StandardSet();
  Use(set);
  // The manifest promises one byte more than the disk holds.
  std::string inf = ReadFileBytes(Disk(1) + "/setup.inf");
  // Built by the same function that wrote the file, so the text matches the line exactly. If it
  // were not found, the ASSERT would stop the test before replace throws on npos.
  std::string from = ManifestLine(1, "APP.EXE", 14, "root");
  std::string to = ManifestLine(1, "APP.EXE", 15, "root");
  ASSERT_NE(inf.find(from), std::string::npos);
  inf.replace(inf.find(from), from.size(), to);
  WriteFile(Disk(1) + "/setup.inf", inf);
  char message[kManifestMessageRoom];
  std::string path = Disk(1) + "/setup.inf";
  // The fixture parsed the file before the edit, so only a second read brings the size of 15 into
  // manifest_.
  ASSERT_EQ(ReadSetupManifest(path.c_str(), manifest_, message, sizeof message),
            1);
  RecordingObserver observer;
  EXPECT_EQ(Install(observer), kInstallFailed);
  EXPECT_NE(observer.Log().find("its size differs"), std::string::npos)
      << observer.Log();
  EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(InstallRunTest, LeavesWhatIsInTheWayAlone) {
  // A read-only file and a folder where files go.
  WriteTree(Target(), {{"APP.EXE", "protected"}});
  fs::permissions(
      Target() + "/APP.EXE",
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
      fs::perm_options::remove);
  RecordingObserver observer;
  EXPECT_EQ(Install(observer), kInstallFailed);
  EXPECT_NE(observer.Log().find("read-only"), std::string::npos)
      << observer.Log();
  // Write permission comes back before remove_all, because Windows does not let DeleteFile delete
  // a read-only file.
  fs::permissions(Target() + "/APP.EXE", fs::perms::owner_write,
                  fs::perm_options::add);
  EXPECT_EQ(ReadTree(Target()), (Tree{{"APP.EXE", "protected"}}));

  fs::remove_all(Target());
  // A folder bears the name of a file to install and is not empty. Afterwards nothing else may be
  // in the target, so APP.EXE, which stands earlier in the manifest, must be gone too.
  fs::create_directories(Target() + "/doc/README.TXT/inside");
  RecordingObserver folder;
  EXPECT_EQ(Install(folder), kInstallFailed);
  EXPECT_EQ(ReadTree(Target()), (Tree{{"doc/README.TXT/inside/", ""}}));
}

TEST_F(InstallRunTest, MeasuresTheSpaceNeededPerDrive) {
  // Only the measuring is called, so nothing is written. The target does not exist yet, and its
  // drive has to be found all the same.
  InstallPlaces places;
  strcpy(places.target, Target().c_str());
  strcpy(places.systemFolder, System().c_str());
  places.ntFamily = 1;
  DriveSpace drives[kMaxDrives];
  int count = 0;
  char message[200];
  ASSERT_EQ(
      MeasureSpace(manifest_, places, drives, &count, message, sizeof message),
      1);
  // Both lie in the scratch folder: one drive, every file in whole clusters.
  ASSERT_EQ(count, 1);
  EXPECT_TRUE(drives[0].known);
  // The bytes add up to 305034, which is no multiple of 512, so this and the next check hold
  // together only if sizes are rounded up. In clusters of 512 the files take 512 + 512 + 5120 +
  // 300032 + 512 = 306688 bytes.
  EXPECT_GE(drives[0].needed, 14u + 9 + 5000 + 300000 + 11);
  EXPECT_EQ(drives[0].needed % 512, 0u);
  EXPECT_GT(drives[0].available, 0u);
}

}  // namespace

// A target that is, lies in or holds a disk folder of the set would have its
// compressed files replaced by expanded ones: refused before anything is
// written, under any spelling, also through a link.
TEST_F(InstallRunTest, RefusesATargetThatOverlapsADiskOfTheSet) {
  // Links are made where the host has them (not under Wine).
  std::error_code noLink;
  // The overload with an error code does not throw; where no link could be made, its case is left
  // out below.
  fs::create_directory_symlink(Disk(1), scratch_.Path("disk1-link"), noLink);
  // These are a disk folder itself, the same with a trailing separator, folders below one, another
  // letter case, a parent step that leads to disk 2, and folders that hold the disks.
  std::vector<std::string> cases = {
      Disk(1),
      Disk(1) + "\\",
      Disk(1) + "\\velkor",
      Disk(2) + "\\deep\\er",
      scratch_.Path("SET\\disk3\\x"),
      Disk(1) + "\\..\\DISK2",
      scratch_.Path("set"),
      scratch_.Path(""),
  };
  if (!noLink) cases.push_back(scratch_.Path("disk1-link\\velkor"));
  // Taken before the first attempt, so each refusal is measured against the untouched disks.
  const Tree set = ReadTree(scratch_.Path("set"));
  for (const std::string& target : cases) {
    SCOPED_TRACE(target);
    InstallPlaces places;
    strcpy(places.target, target.c_str());
    strcpy(places.systemFolder, System().c_str());
    places.ntFamily = 1;
    RecordingObserver observer;
    EXPECT_EQ(RunInstall(manifest_, Disk(1).c_str(), places, observer),
              kInstallFailed);
    EXPECT_NE(observer.Log().find("overlaps the disk folder"),
              std::string::npos)
        << observer.Log();
    EXPECT_EQ(ReadTree(scratch_.Path("set")), set);
    EXPECT_EQ(ReadTree(System()), Tree{});
  }
  // A folder the user names for a later disk gets the same rule.
  fs::create_directories(Target());
  // Moving disk 3 makes the install ask for it. The target does not overlap disks 1 and 2, so the
  // overlap can only be found once the answer is known.
  fs::rename(Disk(3), Target() + "/DISK3");
  RecordingObserver observer;
  observer.answerDisk = [this](int) { return Target() + "\\DISK3"; };
  EXPECT_EQ(Install(observer), kInstallFailed);
  EXPECT_NE(observer.Log().find("overlaps the disk folder"), std::string::npos)
      << observer.Log();
  EXPECT_EQ(ReadTree(System()), Tree{});
  // DISK3 now lies in the target, so the tree is not empty; the absence of one installed file is
  // checked instead.
  EXPECT_EQ(ReadTree(Target()).count("APP.EXE"), 0u);
}
