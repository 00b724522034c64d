// [Registry] through a whole install on the host's registry twin: values
// written, rolled back exactly after a fault or a kill at every step,
// recorded in the uninstall log and undone by the uninstaller, which keeps
// what the user changed since and what a keep line made.
#include "installer/registry_change.h"

#include <gtest/gtest.h>

#include "installer/sha256.h"
#include "installer/tests/section_install_fixture.h"
#include "installer/uninstall_seal.h"
#include "platform/registry.h"
#include "platform/uninstall_entry.h"

namespace {

// Names of their own, apart from the sample's: other tests install the
// sample into the same Wine prefix meanwhile.
const char kLines[] =
    "[Setup]\r\nTitle=ignored here\r\n"
    "[Registry]\r\n"
    "HKLM, Software\\CoreTest\\Product, Path, string, {app}, deletekey\r\n"
    "HKLM, Software\\CoreTest\\Product\\Sub, , none, , \r\n"
    "HKCR, .cvt, , string, Corev.Document, deletekey\r\n"
    "HKCU, Software\\CoreTest\\Product, Runs, dword, 0, keep\r\n"
    "HKCU, Software\\CoreTest\\Product, Fresh, dword, 7, keep\r\n"
    "HKLM, Software\\CoreTest\\Shared, Blob, binary, 01 02 03\r\n"
    "HKLM, Software\\Other, Existing, expand, %WINDIR%\\{{new}\r\n"
    "HKLM, Software\\Other, Gone, string, x, deletevalue\r\n";

void Write(int32_t root, const char* key, const char* name, uint32_t type,
           const std::string& bytes) {
  std::string part;
  // The loop runs one step past the last character so that the terminator ends the last key. For
  // Software\CoreTest\Product it makes Software, then Software\CoreTest, then the whole key, since
  // a parent has to exist before its child is made.
  for (size_t i = 0; i <= std::string(key).size(); ++i) {
    if (key[i] == '\\' || key[i] == '\0') {
      ASSERT_TRUE(MakeRegistryKey(root, std::string(key, i).c_str()));
    }
  }
  ASSERT_TRUE(WriteRegistryValue(root, key, name, type, bytes.data(),
                                 static_cast<uint32_t>(bytes.size())));
}

// Registry strings are stored with their terminating zero, which counts in their size: "old" is
// four bytes. Expected values need that zero too, or they would never equal what is read back.
std::string Text(const char* text) { return std::string(text) + '\0'; }

class RegistryChangeTest : public SectionInstallTest {
 protected:
  void SetUp() override {
    // The registry is not part of the scratch folder, so keys from a run that broke off could
    // still be there.
    Clear();
    PrepareInstall({{1, "root", "APP.EXE", "app"}}, kLines);
    // What was there before: a value the keep line leaves, a value that is
    // replaced (longer than one journal record holds), one that goes.
    Write(kRegistryUser, "Software\\CoreTest\\Product", "Runs", kRegistryDword,
          std::string("\x05\0\0\0", 4));
    // The value has 336 bytes and is binary, while its line writes an expandable string, so a
    // rollback has to bring back the type as well as the bytes. The different last three bytes
    // show whether the final piece of the value was restored.
    Write(kRegistryMachine, "Software\\Other", "Existing", kRegistryBinary,
          std::string(333, '\x7f') + "end");
    Write(kRegistryMachine, "Software\\Other", "Gone", kRegistryString,
          Text("old"));
    Write(kRegistryMachine, "Software\\Other", "Mine", kRegistryString,
          Text("the user's"));
    // The extension already belongs to another document type, so rolling back has to bring that
    // one back and not merely remove the new value.
    Write(kRegistryClasses, ".cvt", "", kRegistryString, Text("Old.Document"));
  }
  // The base class finishes first, and the keys go after it.
  void TearDown() override {
    SectionInstallTest::TearDown();
    Clear();
  }
  void Clear() {
    RemoveRegistryTree(kRegistryMachine, "Software\\CoreTest");
    RemoveRegistryTree(kRegistryMachine, "Software\\Other");
    RemoveRegistryTree(kRegistryUser, "Software\\CoreTest");
    RemoveRegistryTree(kRegistryClasses, ".cvt");
  }
  std::string Value(int32_t root, const char* key, const char* name) {
    RegistryValue value;
    int exists = 0;
    EXPECT_TRUE(ReadRegistryValue(root, key, name, &value, &exists));
    // A missing value reads as "-". A string value of the same text would still differ, as it
    // carries its terminating zero.
    if (!exists) return "-";
    // The size decides the length, so zeros inside binary values and numbers are kept in the
    // comparison.
    return std::string(reinterpret_cast<char*>(value.bytes), value.size);
  }
  // Every key and value the lines touch.
  std::string Snapshot() override {
    // Keys are listed apart from their values, so that an empty key left behind by a rollback
    // shows up as a difference too.
    struct Place {
      int32_t root;
      const char* key;
      const char* name;  // nullptr: the key only
    } places[] = {
        {kRegistryMachine, "Software\\CoreTest", nullptr},
        {kRegistryMachine, "Software\\CoreTest\\Product", nullptr},
        {kRegistryMachine, "Software\\CoreTest\\Product", "Path"},
        {kRegistryMachine, "Software\\CoreTest\\Product\\Sub", nullptr},
        {kRegistryClasses, ".cvt", nullptr},
        {kRegistryClasses, ".cvt", ""},
        {kRegistryUser, "Software\\CoreTest\\Product", nullptr},
        {kRegistryUser, "Software\\CoreTest\\Product", "Runs"},
        {kRegistryUser, "Software\\CoreTest\\Product", "Fresh"},
        {kRegistryMachine, "Software\\CoreTest\\Shared", nullptr},
        {kRegistryMachine, "Software\\CoreTest\\Shared", "Blob"},
        {kRegistryMachine, "Software\\Other", nullptr},
        {kRegistryMachine, "Software\\Other", "Existing"},
        {kRegistryMachine, "Software\\Other", "Gone"},
        {kRegistryMachine, "Software\\Other", "Mine"},
    };
    std::string text;
    for (const Place& p : places) {
      text += std::to_string(p.root) + "\\" + p.key;
      if (!p.name) {
        text += RegistryKeyExists(p.root, p.key) ? " key\n" : " -\n";
        continue;
      }
      RegistryValue value;
      int exists = 0;
      EXPECT_TRUE(ReadRegistryValue(p.root, p.key, p.name, &value, &exists));
      text += std::string(" [") + p.name + "] ";
      // The type goes in front of the bytes: the same bytes under another type are not the same
      // value.
      text += exists ? std::to_string(value.type) + ":" +
                           std::string(reinterpret_cast<char*>(value.bytes),
                                       value.size)
                     : "-";
      text += "\n";
    }
    return text;
  }
};

TEST_F(RegistryChangeTest, InstallWritesAndUninstallRemovesWhatItMade) {
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  // {app} has been replaced by the target folder.
  EXPECT_EQ(Value(kRegistryMachine, "Software\\CoreTest\\Product", "Path"),
            Text(Target().c_str()));
  EXPECT_TRUE(
      RegistryKeyExists(kRegistryMachine, "Software\\CoreTest\\Product\\Sub"));
  EXPECT_EQ(Value(kRegistryClasses, ".cvt", ""), Text("Corev.Document"));
  // The keep line found a value and left its 5 alone. The next check is the other side of the
  // rule: Fresh did not exist, so its keep line wrote the 7.
  EXPECT_EQ(Value(kRegistryUser, "Software\\CoreTest\\Product", "Runs"),
            std::string("\x05\0\0\0", 4));
  EXPECT_EQ(Value(kRegistryUser, "Software\\CoreTest\\Product", "Fresh"),
            std::string("\x07\0\0\0", 4));
  EXPECT_EQ(Value(kRegistryMachine, "Software\\CoreTest\\Shared", "Blob"),
            "\x01\x02\x03");
  // The doubled brace stands for one plain brace, and %WINDIR% stays as text, since an expandable
  // string is expanded by whoever reads it.
  EXPECT_EQ(Value(kRegistryMachine, "Software\\Other", "Existing"),
            Text("%WINDIR%\\{new}"));
  std::string log = observer.Log();
  EXPECT_NE(log.find("wrote the registry value HKCR\\.cvt\\(default)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("kept the registry value HKCU\\Software\\CoreTest\\Product"
                     "\\Runs: it is there"),
            std::string::npos)
      << log;
  // The uninstaller works from this record. A key marked deletekey is entered as a whole tree,
  // while a key the install had to make, such as Software\CoreTest, is entered as a key alone.
  std::string record = ReadFileBytes(Target() + "/" + kUninstallLogName);
  EXPECT_NE(record.find("regtree=HKCR,\".cvt\"\r\n"), std::string::npos)
      << record;
  EXPECT_NE(record.find("regkey=HKLM,\"Software\\CoreTest\"\r\n"),
            std::string::npos)
      << record;
  EXPECT_NE(record.find("regvalue=HKLM,3,3,"), std::string::npos) << record;

  UninstallReport report;
  ASSERT_EQ(Uninstall(report), kUninstalled) << report.log;
  // Gone: what the install made, the deletekey keys, the deletevalue value.
  EXPECT_FALSE(RegistryKeyExists(kRegistryMachine, "Software\\CoreTest"))
      << report.log;
  // The key existed before the install, but deletekey removes it all the same, and Old.Document
  // does not come back.
  EXPECT_FALSE(RegistryKeyExists(kRegistryClasses, ".cvt"));
  // The same holds for deletevalue: the "old" from before is not restored.
  EXPECT_EQ(Value(kRegistryMachine, "Software\\Other", "Gone"), "-");
  // Kept: the keep lines' values (and so their key), a value that was
  // there before, the user's own.
  EXPECT_EQ(Value(kRegistryUser, "Software\\CoreTest\\Product", "Runs"),
            std::string("\x05\0\0\0", 4));
  EXPECT_EQ(Value(kRegistryUser, "Software\\CoreTest\\Product", "Fresh"),
            std::string("\x07\0\0\0", 4));
  // The uninstaller does not roll back. A replaced value keeps what the install wrote, not its
  // earlier 336 bytes.
  EXPECT_EQ(Value(kRegistryMachine, "Software\\Other", "Existing"),
            Text("%WINDIR%\\{new}"));
  EXPECT_EQ(Value(kRegistryMachine, "Software\\Other", "Mine"),
            Text("the user's"));
  EXPECT_NE(report.log.find("removed the registry key HKCR\\.cvt and all "
                            "below it"),
            std::string::npos)
      << report.log;
}

TEST_F(RegistryChangeTest, DoesOnlyTheLinesOfTheChosenComponents) {
  InstallChoices choices;
  // Clears the unused places too, so that only the two names filled in below exist.
  memset(&choices, 0, sizeof choices);
  strcpy(choices.components[0].name, "main");
  strcpy(choices.components[1].name, "help");
  choices.componentCount = 2;
  const char lines[] =
      "[Registry]\r\n"
      "HKCU, Software\\CoreTest\\Parts, Main, dword, 1 ; components: main\r\n"
      "HKCU, Software\\CoreTest\\Parts, Help, dword, 2 ; components: help\r\n"
      "HKCU, Software\\CoreTest\\Parts, Always, dword, 3\r\n";
  SetupSections sections;
  char message[kSectionMessageRoom];
  // The array's size includes the terminator of the literal, which is not part of the text and is
  // taken off. The choices go in as well, so that the names after "components:" can be matched.
  ASSERT_TRUE(ReadSetupSectionsText(lines, sizeof lines - 1, &sections, message,
                                    sizeof message, &choices))
      << message;
  // The lines and their component marks come from the same reading, so both replace the fixture's
  // own before the install starts.
  CopyRecords(sections_->registry, sections.registry);
  CopyRecords(sections_->lineComponents, sections.lineComponents);
  components_ = 1;  // main
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  const char* parts = "Software\\CoreTest\\Parts";
  EXPECT_EQ(Value(kRegistryUser, parts, "Main"), std::string("\x01\0\0\0", 4));
  // A line of a component that was not chosen leaves no value, no word in the install's log and no
  // entry in the uninstall record. The line without a component is done in any case.
  EXPECT_EQ(Value(kRegistryUser, parts, "Help"), "-");
  EXPECT_EQ(Value(kRegistryUser, parts, "Always"),
            std::string("\x03\0\0\0", 4));
  EXPECT_EQ(observer.Log().find("Help"), std::string::npos) << observer.Log();
  std::string record = ReadFileBytes(Target() + "/" + kUninstallLogName);
  EXPECT_NE(record.find("\"Main\""), std::string::npos) << record;
  EXPECT_EQ(record.find("\"Help\""), std::string::npos) << record;
  UninstallReport report;
  ASSERT_EQ(Uninstall(report), kUninstalled) << report.log;
  // With both of its values removed, the key the install made goes as well.
  EXPECT_FALSE(RegistryKeyExists(kRegistryUser, parts)) << report.log;
}

TEST_F(RegistryChangeTest, UninstallKeepsWhatTheUserChangedAndNamesIt) {
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  // This value is under a deletekey key. One changed value there is enough to keep the key, as
  // removing the tree would take the user's value with it.
  Write(kRegistryMachine, "Software\\CoreTest\\Product", "Path",
        kRegistryString, Text("D:\\ELSEWHERE"));
  // Same type and same length, with only the last byte changed from 3 to 4, so the uninstaller has
  // to look at the contents to notice.
  Write(kRegistryMachine, "Software\\CoreTest\\Shared", "Blob", kRegistryBinary,
        "\x01\x02\x04");
  UninstallReport report;
  ASSERT_EQ(Uninstall(report), kUninstalled) << report.log;
  EXPECT_EQ(Value(kRegistryMachine, "Software\\CoreTest\\Product", "Path"),
            Text("D:\\ELSEWHERE"));
  EXPECT_EQ(Value(kRegistryMachine, "Software\\CoreTest\\Shared", "Blob"),
            "\x01\x02\x04");
  // The changes elsewhere do not stop the rest: the key nobody touched is still removed.
  EXPECT_FALSE(RegistryKeyExists(kRegistryClasses, ".cvt"));
  // The record stays in the target folder, with a comment line for each thing kept and the reason,
  // so the user can finish by hand.
  std::string kept = ReadFileBytes(Target() + "/" + kUninstallLogName);
  EXPECT_NE(
      kept.find("; kept the registry key HKLM\\Software\\CoreTest\\Product:"
                " the value HKLM\\Software\\CoreTest\\Product\\Path "
                "changed since the install"),
      std::string::npos)
      << kept << report.log;
  EXPECT_NE(kept.find("; kept the registry value HKLM\\Software\\CoreTest\\"
                      "Shared\\Blob: it changed since the install"),
            std::string::npos)
      << kept;
}

// A fault at every changing operation in turn (a key made, a value
// written, a journal record), without and with a journal file: every key
// and value is as it was, byte for byte.
TEST_F(RegistryChangeTest, RollsBackExactlyAfterAFaultAtEachStep) {
  // Without a journal file the running install has to undo its work from what it holds itself;
  // with one, writing the records adds steps that can fail as well.
  for (bool withJournal : {false, true}) {
    ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(withJournal, false));
  }
}

TEST_F(RegistryChangeTest, AKilledInstallIsUndoneExactlyAtTheNextStart) {
  int changed = 0;
  // A kill leaves nothing in memory to undo from, so this run needs the journal file, which the
  // next start reads.
  ASSERT_NO_FATAL_FAILURE(FailAtEveryStep(true, true, &changed));
  // Makes sure that enough kills came after something had changed; undoing nothing would pass as
  // well.
  EXPECT_GT(changed, 5);
}

// A key the installer would never write is never removed on the uninstall
// log's word.
TEST_F(RegistryChangeTest, UninstallRefusesKeysTheInstallerNeverWrites) {
  RecordingObserver observer;
  ASSERT_EQ(Install(observer), kInstalled) << observer.Log();
  // The key really exists, so that a removal would be seen.
  Write(kRegistryMachine, "SYSTEM\\Velkor", "Value", kRegistryString,
        Text("the machine's"));
  std::string path = Target() + "/" + kUninstallLogName;
  // The added line has the form the installer uses for a deletekey key, so it is read without
  // complaint and only the place it names can get it refused.
  std::string log = ReadFileBytes(path) + "regtree=HKLM,\"SYSTEM\\Velkor\"\r\n";
  // Sealed as its writer would: even a log that may be trusted names no
  // key outside what the installer writes.
  WriteFile(path, log);
  Sha256 sha;
  StartSha256(&sha);
  // The digest covers exactly the bytes just written, the added line included. With the old digest
  // the log would no longer match, and the rule about keys would not be what is tested.
  AddToSha256(&sha, log.data(), static_cast<uint32_t>(log.size()));
  // Room for 64 hexadecimal digits and the terminator.
  char digest[65];
  FinishSha256(&sha, digest);
  ASSERT_EQ(WriteUninstallValue(key_, kLogDigestValue, digest), 1);
  UninstallReport report;
  // The outcome is left open here; what counts is that the key survives and that the report says
  // so.
  Uninstall(report);
  EXPECT_TRUE(RegistryKeyExists(kRegistryMachine, "SYSTEM\\Velkor"))
      << report.log;
  EXPECT_NE(report.log.find("kept the registry key 1:SYSTEM\\Velkor"),
            std::string::npos)
      << report.log;
  // Clear does not reach this key, so it is removed here.
  RemoveRegistryTree(kRegistryMachine, "SYSTEM\\Velkor");
}

}  // namespace
