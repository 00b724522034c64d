// Install with the uninstaller, then uninstall: only what an install made
// goes, newest install first; shared counts go down one per uninstall; a
// changed file stays and is named in the log; and a failed install leaves
// no uninstaller, no log and no entry behind.
#include "installer/uninstall_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/install_io.h"
#include "installer/install_run.h"
#include "installer/setup_manifest_reader.h"
#include "installer/tests/install_test_support.h"
#include "installer/uninstall_log.h"
#include "installer/uninstall_seal.h"
#include "platform/self_register.h"
#include "platform/system_files.h"
#include "platform/uninstall_entry.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the user during an uninstall: it gathers the log lines for the tests to search and
// notes each shared file it is asked about. Unless a test sets answer to 1, it replies kCannotAsk,
// and the shared file then stays.
class Report : public UninstallObserver {
 public:
  void LogLine(const char* text) override { log += std::string(text) + "\n"; }
  int AskRemoveShared(const char* path) override {
    asked.push_back(path);
    return answer;
  }
  std::string log;
  std::vector<std::string> asked;
  int answer = kCannotAsk;
};

class UninstallRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fault is state outside the fixture, so it is switched off here and again in TearDown;
    // one left set by a failed test would break the next install.
    SetInstallFault(-1);
    // The sizes of these texts matter further on: "application" is the 11 bytes that a test looks
    // for as "file=11,".
    WriteDiskSet(scratch_.Path("set"),
                 {{1, "system", "SHARED.DLL", "shared"},
                  {1, "root", "APP.EXE", "application"},
                  {2, "root\\doc\\deep", "README.TXT", "read me"}});
    std::string inf = scratch_.Path("set/DISK1/setup.inf");
    char message[kManifestMessageRoom];
    ASSERT_EQ(
        ReadSetupManifest(inf.c_str(), manifest_, message, sizeof message), 1);
    // Any bytes will do for the engine, as the install only copies them to UNINSTAL.EXE and no
    // test runs the result.
    WriteFile(scratch_.Path("engine.exe"), "MZ the engine");
    strcpy(uninstall_.program, scratch_.Path("engine.exe").c_str());
    // A title of its own per test: the entries of this host live in the
    // process.
    strcpy(uninstall_.title, ("Velkor " + scratch_.Path()).c_str());
    // The same function the install uses, so key_ names the very entry that RunInstall writes,
    // with backslashes changed and the length cut alike.
    UninstallKeyOf(uninstall_.title, key_, sizeof key_);
    fs::create_directories(System());
  }
  // The shared count and the uninstall entry live outside the scratch folder, so they would
  // outlast it and be seen by later tests unless cleared here.
  void TearDown() override {
    SetInstallFault(-1);
    WriteSharedCount(Shared().c_str(), 0);
    RemoveUninstallEntry(key_);
  }
  std::string Target() { return scratch_.Path("products/velkor"); }
  std::string System() { return scratch_.Path("system"); }
  std::string Shared() { return System() + "\\SHARED.DLL"; }
  uint32_t Count() {
    // Starts at 99, a value no test expects, so a read that leaves it untouched cannot pass for a
    // count of 0.
    uint32_t count = 99;
    ReadSharedCount(Shared().c_str(), &count);
    return count;
  }
  // Runs one whole install from the first disk's folder. Passing uninstall_ is what makes it write
  // UNINSTAL.EXE, the log and the entry; calling it again installs over the first and adds a
  // second section.
  InstallOutcome Install(RecordingObserver& observer) {
    InstallPlaces places;
    strcpy(places.target, Target().c_str());
    strcpy(places.systemFolder, System().c_str());
    places.ntFamily = 1;
    return RunInstall(manifest_, scratch_.Path("set/DISK1").c_str(), places,
                      observer, nullptr, &uninstall_);
  }
  std::string Programs() { return scratch_.Path("programs"); }
  // Undoes one install, the newest, and sets *left to the number of installs still recorded. The
  // system and programs folders are scratch ones, and the strings are locals because
  // UninstallPlaces is filled with pointers into them, which must hold until RunUninstall returns.
  UninstallOutcome Uninstall(Report& report, int* left) {
    std::string program = Target() + "\\" + kUninstallProgram;
    std::string system = System(), programs = Programs();
    UninstallPlaces places = {system.c_str(), programs.c_str(), ""};
    return RunUninstall(Target().c_str(), program.c_str(), report, left,
                        &places);
  }
  // A log as the installing user would write it: the text, and its digest
  // in the product's entry.
  void WriteSealedLog(const std::string& text) {
    WriteFile(Target() + "/UNINSTAL.LOG", text);
    // The digest is a value of the entry, so the entry has to exist first; one that an install
    // made is kept as it is.
    if (!UninstallEntryExists(key_)) WriteUninstallEntry(key_, "T", "x");
    Sha256 sha;
    StartSha256(&sha);
    AddToSha256(&sha, text.data(), static_cast<uint32_t>(text.size()));
    // Room for the 64 hex digits of a SHA-256 and the closing zero.
    char digest[65];
    FinishSha256(&sha, digest);
    ASSERT_EQ(WriteUninstallValue(key_, kLogDigestValue, digest), 1);
  }
  // Makes one log line with its CR LF. The size and checksum are the real ones of the file at
  // path, so a line that is refused is refused for its place and not because the file seems
  // changed.
  std::string Line(const std::string& kind, const std::string& path) {
    uint64_t size = 0;
    uint32_t crc = 0;
    if (kind == "file=" || kind == "register=") {
      FileChecksum(path.c_str(), &size, &crc);
    }
    // The two numbers change places between the kinds: "file=" has the size first, "register=" the
    // checksum first and its path in quotes.
    if (kind == "register=") {
      return kind + std::to_string(crc) + "," + std::to_string(size) + ",\"" +
             path + "\"\r\n";
    }
    return kind +
           (kind == "file="
                ? std::to_string(size) + "," + std::to_string(crc) + ","
                : "") +
           path + "\r\n";
  }

  TestDirectory scratch_;
  RecordArray manifest_{sizeof(ManifestEntry)};
  UninstallSetup uninstall_;
  char key_[kUninstallKeyMax + 1];
};

TEST_F(UninstallRunTest, TwoInstallsAreUndoneOneAtATime) {
  // Both folders hold a foreign file before the install, to show that neither folder is emptied or
  // removed along with the product's own files.
  WriteTree(Target(), {{"MINE.TXT", "the user's own"}});
  WriteTree(System(), {{"OTHER.DLL", "not ours"}});
  RecordingObserver first, second;
  ASSERT_EQ(Install(first), kInstalled) << first.Log();
  Tree target = ReadTree(Target());
  EXPECT_EQ(target["UNINSTAL.EXE"], "MZ the engine");
  EXPECT_EQ(target["APP.EXE"], "application");
  EXPECT_TRUE(UninstallEntryExists(key_));
  EXPECT_EQ(Count(), 1u);
  ASSERT_EQ(Install(second), kInstalled) << second.Log();
  EXPECT_EQ(Count(), 2u);
  std::string log = ReadTree(Target())["UNINSTAL.LOG"];
  // Each install adds one section, and each section opens with "[install]", so two brackets mean
  // that the second install kept the first one's text.
  EXPECT_EQ(std::count(log.begin(), log.end(), '['), 2) << log;
  EXPECT_NE(log.find("file=11,"), std::string::npos) << log;

  // The first uninstall takes back only the second install. That one found APP.EXE already there,
  // so the file belongs to the older section and must survive; the count goes from 2 to 1 and the
  // entry stays for the install that is left.
  Report once;
  int left = -1;
  ASSERT_EQ(Uninstall(once, &left), kUninstalled) << once.log;
  EXPECT_EQ(left, 1);
  EXPECT_EQ(Count(), 1u);
  EXPECT_TRUE(UninstallEntryExists(key_));
  EXPECT_EQ(ReadTree(Target())["APP.EXE"], "application");

  Report twice;
  ASSERT_EQ(Uninstall(twice, &left), kUninstalled) << twice.log;
  EXPECT_EQ(left, 0);
  // Only what was there before stays; the shared file too (nobody said to
  // remove it), without a count.
  EXPECT_EQ(ReadTree(Target()), (Tree{{"MINE.TXT", "the user's own"}}))
      << twice.log;
  EXPECT_EQ(ReadTree(System()),
            (Tree{{"OTHER.DLL", "not ours"}, {"SHARED.DLL", "shared"}}));
  EXPECT_EQ(Count(), 0u);
  // The question comes once in the two uninstalls, when the count reaches 0; this report is the
  // second one's.
  EXPECT_EQ(twice.asked, std::vector<std::string>{Shared()});
  EXPECT_FALSE(UninstallEntryExists(key_));
}

TEST_F(UninstallRunTest, RemovesItsFoldersAndTheSharedFileWhenTold) {
  // Made before the install, so it is not a folder the install made: the uninstall must remove
  // products/velkor and stop there.
  fs::create_directories(scratch_.Path("products"));
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  Report report;
  report.answer = 1;
  int left = -1;
  ASSERT_EQ(Uninstall(report, &left), kUninstalled) << report.log;
  EXPECT_FALSE(fs::exists(Target())) << report.log;
  EXPECT_TRUE(fs::exists(scratch_.Path("products")));
  EXPECT_EQ(ReadTree(System()), Tree{});
}

TEST_F(UninstallRunTest, KeepsAChangedFileAndNamesIt) {
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  // Changes both size and checksum: the install wrote 7 bytes, this text has 16.
  WriteFile(Target() + "/doc/deep/README.TXT", "my own notes now");
  Report report;
  int left = -1;
  ASSERT_EQ(Uninstall(report, &left), kUninstalled) << report.log;
  Tree after = ReadTree(Target());
  EXPECT_EQ(after.count("APP.EXE"), 0u);
  EXPECT_EQ(after["doc/deep/README.TXT"], "my own notes now");
  // The log file itself outlives the uninstall here, with a "; " note in it, so the user can find
  // out why the file is still there.
  EXPECT_NE(after["UNINSTAL.LOG"].find(
                "; kept " + Target() + "\\doc\\deep\\README.TXT: it changed"),
            std::string::npos)
      << after["UNINSTAL.LOG"];
  // A kept file does not keep the product registered: the entry goes as after a clean uninstall.
  EXPECT_FALSE(UninstallEntryExists(key_));
}

// Counts the operations of an install that works, then repeats the install once per operation with
// that one made to fail. Every failure must roll back to an empty system folder, no target, no
// entry and a count of 0.
TEST_F(UninstallRunTest, AFailedInstallLeavesNoUninstallerBehind) {
  ResetInstallOperationCount();
  {
    RecordingObserver clean;
    ASSERT_EQ(Install(clean), kInstalled) << clean.Log();
  }
  // Read before the uninstall below, so that the number covers the install alone.
  const uint32_t operations = InstallOperationCount();
  Report report;
  int left = 0;
  ASSERT_EQ(Uninstall(report, &left), kUninstalled) << report.log;
  // Clears what the uninstall may leave, above all SHARED.DLL, which stays when nobody agrees to
  // its removal; the loop expects the system folder to be empty after each failure.
  fs::remove_all(Target());
  fs::remove(System() + "/SHARED.DLL");
  for (uint32_t fault = 0; fault < operations; ++fault) {
    SCOPED_TRACE("fault at operation " + std::to_string(fault));
    RecordingObserver observer;
    SetInstallFault(static_cast<int32_t>(fault));
    ASSERT_EQ(Install(observer), kInstallFailed) << observer.Log();
    EXPECT_FALSE(fs::exists(Target())) << observer.Log();
    EXPECT_EQ(ReadTree(System()), Tree{});
    EXPECT_FALSE(UninstallEntryExists(key_));
    EXPECT_EQ(Count(), 0u);
  }
}

// Even a log whose seal holds is obeyed only where an install writes: a
// file inside the target, a shared file of the system folder with a count,
// a shortcut in a group of the programs folder, and none through a link.
TEST_F(UninstallRunTest, RemovesNothingOutsideThePlacesOfAnInstall) {
  std::string elsewhere = scratch_.Path("elsewhere");
  // Targets for the forged lines: a file and an empty folder in a place that no install writes to.
  // Both must still be there at the end.
  WriteTree(elsewhere, {{"PRECIOUS.DOC", "precious"}, {"EMPTY/", ""}});
  // KERNEL32.DLL gets no shared count, which is the reason a "shared=" line for it must be refused
  // although it lies in the system folder.
  WriteTree(System(), {{"KERNEL32.DLL", "the system's"}, {"fonts/", ""}});
  WriteTree(Target(), {{"APP.EXE", "application"}, {"MINE.TXT", "mine"}});
  // Three neighbours that differ in one point each: a shortcut inside a group, a shortcut outside
  // any group, and a file in a group that is not a shortcut. Only the first may go.
  WriteTree(Programs(), {{"Velkor/Velkor.lnk", "link"},
                         {"Other.lnk", "another's"},
                         {"Other/NOTES.TXT", "another's"}});
  // Links are made where the host has them (not under Wine).
  std::error_code noLink;
  // The error_code form reports a host without links instead of throwing; the cases that need the
  // link are then left out below.
  fs::create_directory_symlink(elsewhere, Target() + "/linked", noLink);
  std::string precious = elsewhere + "\\PRECIOUS.DOC";
  std::string kernel = System() + "\\KERNEL32.DLL";
  struct Case {
    std::string line;
    std::string why;  // "" for a line that is obeyed
  };
  // Each line is well formed and has a true checksum where it needs one, so only the check of its
  // place can stop it. The ".." paths begin with the target's own text, which a plain comparison
  // of prefixes would let through.
  std::vector<Case> cases = {
      {Line("file=", precious), "outside"},
      {Line("file=", Target() + "\\..\\..\\elsewhere\\PRECIOUS.DOC"),
       "outside"},
      {Line("file=", Target() + "\\.\\..\\elsewhere\\PRECIOUS.DOC"), "outside"},
      {Line("file=", kernel), "outside"},
      {Line("shared=", precious), "outside"},
      {Line("shared=", kernel), "no shared count"},
      {Line("shortcut=", Target() + "\\MINE.TXT"), "outside"},
      {Line("shortcut=", Programs() + "\\Other.lnk"), "outside"},
      {Line("shortcut=", Programs() + "\\Other\\NOTES.TXT"), "outside"},
      {Line("shortcut=", Target() + "\\linked\\x.lnk"), "outside"},
      {Line("folder=", elsewhere + "\\EMPTY"), "outside"},
      // A library is called into: only inside the target or system folder.
      {Line("register=", precious), "outside"},
      {Line("register=", Target() + "\\..\\..\\elsewhere\\PRECIOUS.DOC"),
       "outside"},
      {Line("file=", Target() + "\\APP.EXE"), ""},
      {Line("shortcut=", Programs() + "\\Velkor\\Velkor.lnk"), ""},
      {Line("folder=", System() + "\\fonts"), ""},
  };
  if (!noLink) {
    cases.push_back(
        {Line("file=", Target() + "\\linked\\PRECIOUS.DOC"), "through a link"});
    cases.push_back(
        {Line("folder=", Target() + "\\linked\\EMPTY"), "through a link"});
    cases.push_back({Line("folder=", Target() + "\\linked"), "through a link"});
    cases.push_back({Line("register=", Target() + "\\linked\\PRECIOUS.DOC"),
                     "through a link"});
  }
  // All cases go into one section under a matching digest, so the seal cannot be what refuses
  // them.
  std::string log = "[install]\r\nkey=" + std::string(key_) + "\r\ntitle=T\r\n";
  for (const Case& c : cases) log += c.line;
  WriteSealedLog(log);
  Report report;
  // Says yes to every question, so a shared file that survives was held back by the uninstaller
  // and not by the user; asked must stay empty, as no such question may even come up.
  report.answer = 1;
  int left = -1;
  ASSERT_EQ(Uninstall(report, &left), kUninstalled) << report.log;
  EXPECT_EQ(ReadTree(elsewhere),
            (Tree{{"PRECIOUS.DOC", "precious"}, {"EMPTY/", ""}}));
  EXPECT_EQ(ReadTree(System()), (Tree{{"KERNEL32.DLL", "the system's"}}));
  // The Velkor group is left empty and not removed, because no "folder=" line names it.
  EXPECT_EQ(ReadTree(Programs()), (Tree{{"Velkor/", ""},
                                        {"Other.lnk", "another's"},
                                        {"Other/NOTES.TXT", "another's"}}));
  EXPECT_TRUE(report.asked.empty());
  for (const Case& c : cases) {
    // Takes the path back out of the line: the part after "=", without its CR LF. A "file=" path
    // follows the second comma; a "register=" path stands between quotes, so 1,2,"C:\A" gives
    // C:\A.
    std::string path = c.line.substr(c.line.find_first_of("=") + 1);
    path = path.substr(0, path.size() - 2);
    if (c.line.rfind("file=", 0) == 0)
      path = path.substr(path.find(',', path.find(',') + 1) + 1);
    if (c.line.rfind("register=", 0) == 0)
      path = path.substr(path.find('"') + 1, path.size() - path.find('"') - 2);
    // The ": " after the path keeps it from matching a longer one: the refusal of "\linked\EMPTY"
    // does not count as the one of "\linked".
    bool named = report.log.find("kept " + path + ": ") != std::string::npos;
    if (c.why.empty()) {
      EXPECT_FALSE(named) << c.line << report.log;
    } else {
      EXPECT_NE(report.log.find("kept " + path + ": " +
                                (c.why == "outside" ? "it is outside"
                                 : c.why == "through a link"
                                     ? "it is reached through a link"
                                     : "it has no shared count")),
                std::string::npos)
          << c.line << report.log;
    }
  }
  EXPECT_FALSE(fs::exists(Target() + "/APP.EXE")) << report.log;
  // Named by a "shortcut=" line, which holds only for the programs folder, so it stays although it
  // lies inside the target.
  EXPECT_TRUE(fs::exists(Target() + "/MINE.TXT"));
  // Looks at the calls made into libraries: a refused library must not be called at all, not
  // merely left on the disk.
  EXPECT_EQ(std::string(SelfRegisterCalls()).find("PRECIOUS"),
            std::string::npos);
}

// The log lies in the product's folder, which others may write; its seal in
// the product's entry only the installing user. A log changed in any way is
// refused whole: nothing is removed, by the uninstall or by an install
// over it.
TEST_F(UninstallRunTest, ALogChangedSinceTheInstallIsRefusedWhole) {
  WriteTree(Target(), {{"MINE.TXT", "the user's own"}});
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  const std::string logPath = Target() + "/UNINSTAL.LOG";
  const std::string honest = ReadFileBytes(logPath);
  // A correct line for the user's own file. Were the seal not checked, its size, checksum and
  // place would all pass and MINE.TXT would be removed.
  std::string mine = Line("file=", Target() + "\\MINE.TXT");
  std::string flipped = honest;
  // Only the case of one letter changes. Windows would still find the same file, so nothing but
  // the digest can tell the two logs apart.
  flipped[flipped.find("APP.EXE")] = 'a';
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a line appended", honest + mine},
      {"a line put first", mine + honest},
      {"a section appended",
       honest + "[install]\r\nkey=" + key_ + "\r\ntitle=T\r\n" + mine},
      {"a new key's section",
       honest + "[install]\r\nkey=Another\r\ntitle=T\r\n" + mine},
      {"a byte changed", flipped},
      {"cut short", honest.substr(0, honest.size() - 3)},
  };
  // Taken once, before the loop: each altered log has to leave both folders exactly so.
  const Tree target = ReadTree(Target()), system = ReadTree(System());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(logPath, c.text);
    Report report;
    int left = -1;
    EXPECT_EQ(Uninstall(report, &left), kUninstallFailed) << report.log;
    EXPECT_NE(report.log.find("does not match the digest"), std::string::npos)
        << report.log;
    EXPECT_NE(report.log.find("nothing was removed"), std::string::npos);
    Tree after = ReadTree(Target());
    // The log is the one file the test itself has altered, so its first text is put back before
    // the trees are compared.
    after["UNINSTAL.LOG"] = target.at("UNINSTAL.LOG");
    EXPECT_EQ(after, target);
    EXPECT_EQ(ReadTree(System()), system);
    EXPECT_EQ(Count(), 1u);
    EXPECT_TRUE(UninstallEntryExists(key_));

    // An install over the altered log must fail too, or it would copy the forged lines into a new
    // log and seal them.
    RecordingObserver over;
    EXPECT_EQ(Install(over), kInstallFailed) << over.Log();
    EXPECT_NE(over.Log().find("not installing over"), std::string::npos)
        << over.Log();
    // The failed install puts back the log it found, altered as it was, and does not mend or
    // replace it.
    EXPECT_EQ(ReadFileBytes(logPath), c.text);
    EXPECT_EQ(Count(), 1u);
  }
  // Without its digest the honest log is not trusted either.
  WriteFile(logPath, honest);
  char digest[80];
  ASSERT_EQ(ReadUninstallValue(key_, kLogDigestValue, digest, sizeof digest),
            1);
  // Writing nullptr takes the value away, so the log is the true one but has nothing to be checked
  // against.
  WriteUninstallValue(key_, kLogDigestValue, nullptr);
  Report unsealed;
  int left = -1;
  EXPECT_EQ(Uninstall(unsealed, &left), kUninstallFailed) << unsealed.log;
  // With the digest back, the same log works: the refusals before it used up nothing that the
  // uninstall needs.
  WriteUninstallValue(key_, kLogDigestValue, digest);
  Report sound;
  EXPECT_EQ(Uninstall(sound, &left), kUninstalled) << sound.log;
  EXPECT_EQ(ReadTree(Target()), (Tree{{"MINE.TXT", "the user's own"}}));
}

TEST_F(UninstallRunTest, ADamagedOrMissingLogUndoesNothing) {
  // No install has run, so there is no log at all. Reading a missing log succeeds with no entries,
  // and it is the uninstall that must turn this into a failure.
  Report missing;
  int left = 0;
  EXPECT_EQ(Uninstall(missing, &left), kUninstallFailed);
  EXPECT_NE(missing.log.find("records no install"), std::string::npos);
  WriteSealedLog("[install]\r\nkey=" + std::string(key_) +
                 "\r\nfile=12,x,C:\\A\r\n");
  WriteFile(Target() + "/A", "keep");
  Report damaged;
  EXPECT_EQ(Uninstall(damaged, &left), kUninstallFailed);
  EXPECT_NE(damaged.log.find("line 3 is damaged"), std::string::npos)
      << damaged.log;
  // The log and A, both still there: damage in one line stops the uninstall before its first
  // removal.
  EXPECT_EQ(ReadTree(Target()).size(), 2u);
}

}  // namespace

// The log's checksums are zip's CRC-32: known values, and a file long enough
// to cross the read buffer with a tail that is no multiple of eight.
TEST(UninstallChecksum, IsTheCrc32OfZip) {
  // Checksums known beforehand, among them the usual check value for "123456789"; empty text must
  // give 0.
  struct Case {
    const char* text;
    uint32_t crc;
  } cases[] = {{"", 0}, {"a", 0xE8B7BE43u}, {"123456789", 0xCBF43926u},
               {"The quick brown fox jumps over the lazy dog", 0x414FA339u}};
  for (const Case& c : cases) {
    EXPECT_EQ(Crc32Of(c.text, static_cast<uint32_t>(strlen(c.text))), c.crc)
        << c.text;
  }

  // 70001 is 8 * 8750 + 1, which leaves a tail of one byte.
  std::string bytes(70001, '\0');
  uint32_t reference = 0xFFFFFFFFu;
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>((i * 7919u) >> 3);
    // Works out the checksum one bit at a time, the plain way, so that it shares no code with the
    // function under test.
    reference ^= static_cast<uint8_t>(bytes[i]);
    for (int k = 0; k < 8; ++k)
      reference =
          reference & 1 ? 0xEDB88320u ^ (reference >> 1) : reference >> 1;
  }
  reference ^= 0xFFFFFFFFu;
  TestDirectory scratch;
  WriteFileBytes(scratch.Path("long.bin"), bytes);
  uint64_t size = 0;
  uint32_t crc = 0;
  ASSERT_EQ(FileChecksum(scratch.Path("long.bin").c_str(), &size, &crc), 1);
  EXPECT_EQ(size, bytes.size());
  EXPECT_EQ(crc, reference);
}
