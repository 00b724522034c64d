/*
 * Feeds small setup.ini texts, built in memory, to the section readers and checks what they keep
 * or why they refuse. Most tests walk a table of lines: a row either names a part of the expected
 * message or gives the values the stored entry must hold. The text goes through
 * ReadSetupSectionsText into a fresh SetupSections, and the entry is then fetched by index from
 * the array of its section. Refused rows stop before that fetch, since there is no entry to look
 * at. A heading, and often a comment line, comes before the tested line, so the line number in
 * messages and entries is checked too.
 */
#include "installer/setup_sections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "installer/delete_section.h"
#include "installer/icons_section.h"
#include "installer/ini_section.h"
#include "installer/register_section.h"
#include "installer/registry_section.h"
#include "installer/run_section.h"
#include "installer/section_lines.h"

namespace {

// A refused row gives just the line and 0; its fields stay null and are not looked at. There is
// room for four expected fields, so a good row with more would have the rest unchecked.
struct SplitCase {
  const char* line;
  int count;  // 0: refused
  const char* fields[4] = {};
};

// Blanks around a bare field are dropped, those inside quotes are kept, and a comma inside quotes
// does not split. A trailing comma makes one more, empty field: "a," gives two. A quote must open
// its field and be followed by a comma or the end, so both "a"b and a"b are refused, as is a line
// of nine fields.
const SplitCase kSplits[] = {
    {"a,b,c", 3, {"a", "b", "c"}},
    {"  a , b  ,c  ", 3, {"a", "b", "c"}},
    {"a,,c", 3, {"a", "", "c"}},
    {"a,", 2, {"a", ""}},
    {"\"x, y\" , z", 2, {"x, y", "z"}},
    {"\" padded \",b", 2, {" padded ", "b"}},
    {"Read Me, {app}\\READ ME.TXT", 2, {"Read Me", "{app}\\READ ME.TXT"}},
    {"\"open", 0},
    {"\"a\"b,c", 0},
    {"a\"b", 0},
    {"1,2,3,4,5,6,7,8,9", 0},
};

TEST(SectionLines, SplitsFieldsWithQuotesAndBlanks) {
  for (const SplitCase& c : kSplits) {
    SCOPED_TRACE(c.line);
    SectionFields fields;
    // Empty at the start, so text found in it after a refusal was put there by the call.
    char message[kSectionMessageRoom] = "";
    int split = SplitSectionLine(c.line, &fields, message, sizeof message);
    // An int is compared with a bool here, so success has to be exactly 1, not just nonzero.
    ASSERT_EQ(split, c.count != 0);
    if (!split) {
      EXPECT_STRNE(message, "");
      continue;
    }
    // Fatal on purpose: with a wrong count the loop below would compare fields the split did not
    // fill.
    ASSERT_EQ(fields.count, c.count);
    for (int i = 0; i < c.count && i < 4; ++i) {
      EXPECT_STREQ(fields.field[i], c.fields[i]);
    }
  }
}

// Placeholder names match in either case, and a doubled brace stands for a single one, so "{{app}"
// comes out as the plain text "{app}". A lone closing brace is ordinary text. An unknown name
// passes through unchanged, which is why the text has to be checked before it is expanded.
TEST(SectionLines, ExpandsPlaceholders) {
  // The initialisers go by position: app, sys, win, group, src, tmp. The third case below names
  // the last five in that order and would show a mix-up.
  PlaceholderFolders folders = {"C:\\VELKOR",  "C:\\WINDOWS\\SYSTEM",
                                "C:\\WINDOWS", "C:\\WINDOWS\\START\\Velkor",
                                "A:\\",        "C:\\TEMP\\DL"};
  struct {
    const char* text;
    const char* expanded;  // nullptr: not expandable
  } cases[] = {
      {"{app}\\VELKOR.EXE", "C:\\VELKOR\\VELKOR.EXE"},
      {"{APP}", "C:\\VELKOR"},
      {"{sys};{win};{group};{src};{tmp}",
       "C:\\WINDOWS\\SYSTEM;C:\\WINDOWS;C:\\WINDOWS\\START\\Velkor;A:\\;"
       "C:\\TEMP\\DL"},
      {"{{app}", "{app}"},
      {"a}b", "a}b"},
      {"{bad}", "{bad}"},  // refused by CheckPlaceholders before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char out[kPathRoom];
    ASSERT_TRUE(ExpandPlaceholders(c.text, folders, out, sizeof out));
    EXPECT_STREQ(out, c.expanded);
  }
  // One byte short: "C:\VELKOR\X" is 11 characters and needs a twelfth byte for its terminator.
  // The call must fail rather than hand back a cut path.
  char small[11];
  EXPECT_FALSE(ExpandPlaceholders("{app}\\X", folders, small, sizeof small));
  // An empty folder makes its placeholder fail. Otherwise "{tmp}\X" would turn into "\X", a path
  // on the root of the current drive.
  folders.tmp = "";
  char out[kPathRoom];
  EXPECT_FALSE(ExpandPlaceholders("{tmp}\\X", folders, out, sizeof out));
  char message[kSectionMessageRoom];
  // The check needs no folders, just the text: known names and doubled braces pass, while an
  // unknown name or a brace that is not closed is refused.
  EXPECT_TRUE(CheckPlaceholders("{app}{{x}", message, sizeof message));
  EXPECT_FALSE(CheckPlaceholders("{app}{bad}", message, sizeof message));
  EXPECT_FALSE(CheckPlaceholders("{app", message, sizeof message));
}

// Reads text as setup.ini. A case with an error must be refused naming
// line `line` (0: the error names it) and holding the error; a good one
// must be read. True when the caller has entries to look at.
bool ReadsAsTheCaseSays(const std::string& text, int line, const char* error,
                        SetupSections* sections,
                        const InstallChoices* choices = nullptr) {
  // Starts empty so that the failure output below is readable even if the reader writes nothing.
  char message[kSectionMessageRoom] = "";
  int read =
      ReadSetupSectionsText(text.data(), static_cast<uint32_t>(text.size()),
                            sections, message, sizeof message, choices);
  if (error) {
    EXPECT_FALSE(read);
    if (line) {
      EXPECT_NE(std::string(message).find("setup.ini line " +
                                          std::to_string(line) + ": "),
                std::string::npos)
          << message;
    }
    EXPECT_NE(std::string(message).find(error), std::string::npos) << message;
    return false;
  }
  // Not fatal: a good line that is refused fails the test, but the false result lets the caller
  // skip the fetch and go on with its other rows.
  EXPECT_TRUE(read) << message;
  return read;
}

// Root, type and flags are compared for good rows alone, so refused rows leave them out.
struct RegistryCase {
  const char* line;
  const char* error;  // nullptr: good; else a part of the message
  int32_t root = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
};

// A line needs its first five fields even when the value is empty, so a "none" line still ends in
// a comma; the sixth field holds flags parted by blanks. A dword may be decimal or 0x hex up to
// 0xFFFFFFFF, and 4294967296 is one too many. Binary takes pairs of hex digits, so "012" is
// refused for its odd digit. The key is refused when it is empty, starts with a backslash, has an
// empty or ".." part, or lies in a place setup may not write, such as SYSTEM or Winlogon under
// HKLM.
const RegistryCase kRegistryLines[] = {
    {"HKLM, Software\\Velkor\\Product, Path, string, {app}, deletekey", nullptr,
     kRegistryMachine, kRegistryString, kRegistryDeleteKey},
    {"HKCR, .vlk, , string, Velkor.Document, deletekey", nullptr,
     kRegistryClasses, kRegistryString, kRegistryDeleteKey},
    {"HKCU, Software\\Velkor\\Product, Runs, dword, 0, keep", nullptr,
     kRegistryUser, kRegistryDword, kRegistryKeep},
    {"hkcu, Software\\V, Mask, dword, 0xFFFFFFFF", nullptr, kRegistryUser,
     kRegistryDword, 0},
    {"HKCU, Software\\V, Blob, binary, 00 01 fe FF, keep deletevalue", nullptr,
     kRegistryUser, kRegistryBinary, kRegistryKeep | kRegistryDeleteValue},
    {"HKCU, Software\\V, Path, expand, %WINDIR%\\x", nullptr, kRegistryUser,
     kRegistryExpandString, 0},
    {"HKLM, Software\\V\\Empty, , none, ", nullptr, kRegistryMachine,
     kRegistryKeyOnly, 0},
    {"HKLM, \"Software\\V, Inc\", Name, string, \"a, b\"", nullptr,
     kRegistryMachine, kRegistryString, 0},
    {"HKLM, SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\V.EXE, "
     ", string, {app}\\V.EXE",
     nullptr, kRegistryMachine, kRegistryString, 0},
    // Refused.
    {"HKLM, Software\\V, Path, string", "ROOT, KEY"},
    {"HKLM, Software\\V, Path, string, x, keep, more", "ROOT, KEY"},
    {"HKEY, Software\\V, Path, string, x", "unknown root"},
    {"HKLM, Software\\V, Path, text, x", "unknown type"},
    {"HKLM, Software\\V, Path, string, x, keeep", "unknown flag"},
    {"HKLM, Software\\V, Runs, dword, 12x", "not a dword"},
    {"HKLM, Software\\V, Runs, dword, 4294967296", "not a dword"},
    {"HKLM, Software\\V, Runs, dword, ", "not a dword"},
    {"HKLM, Software\\V, Blob, binary, 0g", "hex bytes"},
    {"HKLM, Software\\V, Blob, binary, 012", "hex bytes"},
    {"HKLM, Software\\V, Path, string, {nowhere}", "unknown placeholder"},
    {"HKLM, Software\\V, Path, string, {app}\\..\\WIN.INI", "\"..\""},
    {"HKLM, Software\\..\\V, Path, string, x", "may not be written"},
    {"HKLM, SYSTEM\\CurrentControlSet\\Services\\V, S, dword, 1",
     "may not be written"},
    {"HKLM, system, S, dword, 1", "may not be written"},
    {"HKLM, Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon, "
     "Shell, string, V.EXE",
     "may not be written"},
    {"HKLM, \\Software\\V, Path, string, x", "may not be written"},
    {"HKLM, Software\\\\V, Path, string, x", "may not be written"},
    {"HKLM, , Path, string, x", "may not be written"},
    {"HKLM, Software\\V, Name, none, x", "\"none\" line"},
};

TEST(RegistrySection, ReadsGoodLinesAndRefusesBadOnes) {
  for (const RegistryCase& c : kRegistryLines) {
    SCOPED_TRACE(c.line);
    std::string text = std::string("[Registry]\r\n") + c.line + "\r\n";
    SetupSections sections;
    if (!ReadsAsTheCaseSays(text, 2, c.error, &sections)) continue;
    // The count comes first and is fatal, because the fetch below takes record 0 for granted.
    ASSERT_EQ(sections.registry.Count(), 1u);
    RegistryEntry entry;
    sections.registry.GetRecord(&entry, 0);
    EXPECT_EQ(entry.line, 2);
    EXPECT_EQ(entry.root, c.root);
    EXPECT_EQ(entry.type, c.type);
    EXPECT_EQ(entry.flags, c.flags);
  }
}

// Looks at the bytes as they go to the registry. The expected strings are built with an explicit
// length, since a zero byte would otherwise end them early.
TEST(RegistrySection, TurnsValuesIntoBytes) {
  uint8_t data[16];
  uint32_t size = 0;
  // The low byte comes first: 0x12345678 is stored as 78 56 34 12.
  ASSERT_TRUE(
      RegistryDataOf(kRegistryDword, "0x12345678", data, sizeof data, &size));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size),
            std::string("\x78\x56\x34\x12", 4));
  // Blanks between the digit pairs are optional, so "00 ff10" is the three bytes 00, FF and 10.
  ASSERT_TRUE(
      RegistryDataOf(kRegistryBinary, "00 ff10", data, sizeof data, &size));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size),
            std::string("\x00\xff\x10", 3));
  // The stored size of a string counts its terminator, so "abc" takes 4 bytes.
  ASSERT_TRUE(RegistryDataOf(kRegistryString, "abc", data, sizeof data, &size));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size),
            std::string("abc\0", 4));
}

struct IniCase {
  const char* line;
  const char* error;  // nullptr: good; else a part of the message
  uint32_t flags = 0;
};

// An empty value is allowed if its comma is there, but an empty file, section or key is not.
// Characters that would change how the written INI file reads back are refused as well: "]" would
// close the section heading early, "=" would end the key, and a leading ";" would turn the line
// into a comment. The flags differ from the registry's, so "deletevalue" is unknown here.
const IniCase kIniLines[] = {
    {"{win}\\WIN.INI, Extensions, vlk, {app}\\VELKOR.EXE ^.vlk, deletekey",
     nullptr, kIniDeleteKey},
    {"{app}\\VELKOR.INI, Paths, Data, {app}\\DATA", nullptr, 0},
    {"{app}\\VELKOR.INI, Paths, Empty, ", nullptr, 0},
    {"{app}\\V.INI, \"Odd, Section\", Key, \"a, b\", keep deletesection",
     nullptr, kIniKeep | kIniDeleteSection},
    // Refused.
    {"{app}\\V.INI, Paths, Data", "FILE, SECTION"},
    {"{app}\\V.INI, Paths, Data, x, keep, more", "FILE, SECTION"},
    {"{app}\\V.INI, Paths, Data, x, deletevalue", "unknown flag"},
    {"{app}\\..\\WIN.INI, Paths, Data, x", "\"..\""},
    {", Paths, Data, x", "no FILE"},
    {"{app}\\V.INI, , Data, x", "SECTION"},
    {"{app}\\V.INI, Pa]ths, Data, x", "SECTION"},
    {"{app}\\V.INI, Paths, , x", "KEY"},
    {"{app}\\V.INI, Paths, Da=ta, x", "KEY"},
    {"{app}\\V.INI, Paths, ;Data, x", "KEY"},
    {"{app}\\V.INI, Paths, Data, {here}", "unknown placeholder"},
};

TEST(IniSection, ReadsGoodLinesAndRefusesBadOnes) {
  for (const IniCase& c : kIniLines) {
    SCOPED_TRACE(c.line);
    std::string text = std::string("[IniFiles]\n; a comment\n") + c.line;
    SetupSections sections;
    if (!ReadsAsTheCaseSays(text, 3, c.error, &sections)) continue;
    ASSERT_EQ(sections.iniFiles.Count(), 1u);
    IniEntry entry;
    sections.iniFiles.GetRecord(&entry, 0);
    EXPECT_EQ(entry.line, 3);
    EXPECT_EQ(entry.flags, c.flags);
  }
  // A value of 256 characters is too long. The line must be refused, not stored with its end cut
  // off.
  std::string longValue = "{app}\\V.INI, S, K, " + std::string(256, 'x');
  SetupSections sections;
  char message[kSectionMessageRoom] = "";
  std::string text = "[IniFiles]\n" + longValue;
  EXPECT_FALSE(ReadSetupSectionsText(text.data(),
                                     static_cast<uint32_t>(text.size()),
                                     &sections, message, sizeof message));
  // This check sees a path, not a setup.ini line: a bare file name without a folder and a path
  // with ".." are refused, a full path is accepted.
  EXPECT_FALSE(IniFileAllowed("VELKOR.INI"));
  EXPECT_FALSE(IniFileAllowed("C:\\A\\..\\B.INI"));
  EXPECT_TRUE(IniFileAllowed("C:\\WINDOWS\\WIN.INI"));
}

// Serves the [Register] table further down as well; both kinds of line hold a single path, and
// there are no flags to compare.
struct DeleteCase {
  const char* line;
  const char* error;  // nullptr: good; else a part of the message
};

// A pattern may stand in the last component alone, and just as "*" or "*.EXT"; "OLD*.HLP", "*.H?P"
// and even "*.*" are refused. A path with a comma needs quotes, or it splits in two. That is also
// why "," is refused as more than one path, being two empty fields, while a pair of quotes is one
// empty field that names no file.
const DeleteCase kDeleteLines[] = {
    {"{app}\\OLDHELP.HLP", nullptr},
    {"{app}\\HELP\\*.HLP", nullptr},
    {"{sys}\\*", nullptr},
    {"\"{app}\\OLD, HELP.HLP\"", nullptr},
    // Refused.
    {"{app}\\A.HLP, {app}\\B.HLP", "one path"},
    {",", "one path"},
    {"\"\"", "names no file"},
    {"{app}\\", "names no file"},
    {"{app}\\..\\WIN.INI", "\"..\""},
    {"{app}\\*\\A.HLP", "last component"},
    {"{app}\\OLD*.HLP", "the only patterns"},
    {"{app}\\*.H?P", "the only patterns"},
    {"{app}\\*.*", "the only patterns"},
    {"{nowhere}\\A.HLP", "unknown placeholder"},
};

TEST(DeleteSection, ReadsGoodLinesAndRefusesBadOnes) {
  // Both headings take the same lines but fill different arrays, so the whole table runs once for
  // each.
  for (const char* heading : {"[Delete]", "[UninstallDelete]"}) {
    for (const DeleteCase& c : kDeleteLines) {
      SCOPED_TRACE(std::string(heading) + " " + c.line);
      std::string text = std::string(heading) + "\n; a comment\n" + c.line;
      SetupSections sections;
      if (!ReadsAsTheCaseSays(text, 3, c.error, &sections)) continue;
      // The letter after the bracket, D or U, tells the two headings apart.
      const RecordArray& read_into =
          heading[1] == 'D' ? sections.deletes : sections.uninstallDeletes;
      ASSERT_EQ(read_into.Count(), 1u);
      // With one entry in the expected array, a sum of 1 proves that the other array stayed empty.
      EXPECT_EQ(sections.deletes.Count() + sections.uninstallDeletes.Count(),
                1u);
      DeleteEntry entry;
      read_into.GetRecord(&entry, 0);
      EXPECT_EQ(entry.line, 3);
    }
  }
}

// Same path rules as for deletes, except that no pattern is accepted, not even "*.OCX": a line
// names exactly one library. Blanks around the line are dropped, while the one inside "PLUG INS"
// needs no quotes.
const DeleteCase kRegisterLines[] = {
    {"{sys}\\VLKCTL.OCX", nullptr},
    {"  {app}\\PLUG INS\\VLKVIEW.DLL  ", nullptr},
    {"\"{app}\\A, B.DLL\"", nullptr},
    // Refused.
    {"{sys}\\VLKCTL.OCX, {sys}\\VLKAUX.DLL", "one library"},
    {"\"\"", "names no file"},
    {"{app}\\", "names no file"},
    {"{app}\\..\\..\\WINDOWS\\SYSTEM\\OLE32.DLL", "\"..\""},
    {"{app}\\*.OCX", "without wildcards"},
    {"{sys}\\VLK?.OCX", "without wildcards"},
    {"{system}\\VLKCTL.OCX", "unknown placeholder"},
};

TEST(RegisterSection, ReadsGoodLinesAndRefusesBadOnes) {
  for (const DeleteCase& c : kRegisterLines) {
    SCOPED_TRACE(c.line);
    std::string text = std::string("[Register]\n; FILE\n") + c.line;
    SetupSections sections;
    if (!ReadsAsTheCaseSays(text, 3, c.error, &sections)) continue;
    ASSERT_EQ(sections.registrations.Count(), 1u);
    // The lines look like [Delete] lines, so this makes sure a library to be registered does not
    // end up among the files to be deleted.
    EXPECT_EQ(sections.deletes.Count(), 0u);
    RegisterEntry entry;
    sections.registrations.GetRecord(&entry, 0);
    EXPECT_EQ(entry.line, 3);
  }
}

// A good row without arguments expects an empty string, not null, because the entry's text is
// compared as a C string.
struct RunCase {
  const char* line;
  const char* error;  // nullptr: good; else a part of the message
  uint32_t flags = 0;
  const char* arguments = "";
};

// The program has to be a full path: a drive, a network share, or a folder placeholder followed by
// a backslash. So "{app}SETUPDB.EXE" is refused, and {group} is not accepted as a start. ".." is
// refused in the arguments too. To give flags without arguments, the second field is left empty,
// as in "T.EXE, , NOWAIT", and flags match in either case.
const RunCase kRunLines[] = {
    {"{app}\\SETUPDB.EXE, /init", nullptr, 0, "/init"},
    {"{app}\\SETUPDB.EXE", nullptr},
    {"{sys}\\REGSVR.EXE, /s {app}\\V.OCX, hidden nowait", nullptr,
     kRunHidden | kRunNoWait, "/s {app}\\V.OCX"},
    {"C:\\TOOLS\\T.EXE, , NOWAIT", nullptr, kRunNoWait},
    {"\"{win}\\NOTE PAD.EXE\", \"a, b\", skipifsilent", nullptr,
     kRunSkipIfSilent, "a, b"},
    {"\\\\server\\share\\T.EXE", nullptr},
    // Refused.
    {"SETUPDB.EXE, /init", "full path"},
    {"{group}\\X.EXE", "full path"},
    {"{app}SETUPDB.EXE", "full path"},
    {", /init", "full path"},
    {"{app}\\", "names no file"},
    {"{app}\\..\\..\\CMD.EXE", "\"..\""},
    {"{app}\\X.EXE, ..\\up", "\"..\""},
    {"{app}\\X.EXE, /init, wait", "unknown flag \"wait\""},
    {"{app}\\X.EXE, /init, nowait, more", "PROGRAM[, ARGUMENTS"},
    {"{app}\\X.EXE, {here}", "unknown placeholder"},
    {"{nowhere}\\X.EXE", "unknown placeholder"},
};

TEST(RunSection, ReadsGoodLinesAndRefusesBadOnes) {
  // Calls the reader itself instead of going through ReadsAsTheCaseSays, because what a row
  // expects depends on the heading it is read under.
  for (int uninstall = 0; uninstall < 2; ++uninstall) {
    for (const RunCase& c : kRunLines) {
      const char* heading = uninstall ? "[UninstallRun]" : "[Run]";
      SCOPED_TRACE(std::string(heading) + " " + c.line);
      std::string text = std::string(heading) + "\n; a comment\n" + c.line;
      SetupSections sections;
      char message[kSectionMessageRoom] = "";
      int read =
          ReadSetupSectionsText(text.data(), static_cast<uint32_t>(text.size()),
                                &sections, message, sizeof message);
      // skipifsilent is [Run]'s alone.
      const char* error = c.error;
      // Turns a good row into a refused one: the NOTE PAD.EXE line is read under [Run] and must
      // fail under [UninstallRun]. Rows that are refused anyway have no flags set and keep their
      // own error.
      if (uninstall && (c.flags & kRunSkipIfSilent)) error = "unknown flag";
      if (error) {
        EXPECT_FALSE(read);
        EXPECT_NE(std::string(message).find("setup.ini line 3: "),
                  std::string::npos)
            << message;
        EXPECT_NE(std::string(message).find(error), std::string::npos)
            << message;
        continue;
      }
      ASSERT_TRUE(read) << message;
      const RecordArray& into =
          uninstall ? sections.uninstallRuns : sections.runs;
      ASSERT_EQ(into.Count(), 1u);
      // Proves that the entry went into one array and not into both.
      EXPECT_EQ(sections.runs.Count() + sections.uninstallRuns.Count(), 1u);
      RunEntry entry;
      into.GetRecord(&entry, 0);
      EXPECT_EQ(entry.line, 3);
      EXPECT_EQ(entry.flags, c.flags);
      EXPECT_STREQ(entry.arguments, c.arguments);
    }
  }
  // {tmp} is made empty at uninstall: no program of its own there; an
  // argument may name it.
  SetupSections sections;
  char message[kSectionMessageRoom] = "";
  // The same program path is accepted under [Run] at the end of this test, so the refusal comes
  // from the heading and not from the path.
  std::string text = "[UninstallRun]\n{tmp}\\X.EXE\n";
  EXPECT_FALSE(ReadSetupSectionsText(text.data(),
                                     static_cast<uint32_t>(text.size()),
                                     &sections, message, sizeof message));
  EXPECT_NE(std::string(message).find("full path"), std::string::npos);
  // Two lines that must not set usesTmp: the first names {tmp} at uninstall, the second has a
  // doubled brace, which makes "{tmp}" plain text and no placeholder.
  for (const char* lines : {"[UninstallRun]\n{app}\\X.EXE, {tmp}\n",
                            "[Run]\n{app}\\X.EXE, {{tmp}\n"}) {
    SetupSections none;
    ASSERT_TRUE(ReadSetupSectionsText(lines,
                                      static_cast<uint32_t>(strlen(lines)),
                                      &none, message, sizeof message));
    EXPECT_EQ(none.usesTmp, 0) << lines;
  }
  // A [Run] program inside {tmp} is the case that sets usesTmp.
  text = "[Run]\n{tmp}\\X.EXE\n";
  ASSERT_TRUE(ReadSetupSectionsText(text.data(),
                                    static_cast<uint32_t>(text.size()),
                                    &sections, message, sizeof message));
  EXPECT_EQ(sections.usesTmp, 1);
}

// Expansion in two steps: the first fills in every folder but {tmp}, the second fills in {tmp}
// once its folder is known. The first result is expanded again, so it must still be valid
// placeholder text.
TEST(SectionLines, KeepsTmpForLater) {
  // A folder name with a brace of its own is the hard case. The first step doubles it, so "C:\{V}"
  // becomes "C:\{{V}", and the second step undoes that. Left single, it would look like an unknown
  // placeholder {V}.
  PlaceholderFolders folders = {"C:\\{V}", "", "", "", "", ""};
  char out[kPathRoom], again[kPathRoom];
  // "{{x}" has to stay doubled in this step. If it were reduced to "{x}" now, the second step
  // would meet it as a placeholder.
  ASSERT_TRUE(ExpandPlaceholdersButTmp("{app}\\A {tmp}\\B {{x}", folders, out,
                                       sizeof out));
  EXPECT_STREQ(out, "C:\\{{V}\\A {tmp}\\B {{x}");
  // The other folders can be empty, because the first step has left no placeholder but {tmp}.
  PlaceholderFolders later = {"", "", "", "", "", "C:\\TEMP\\DL1"};
  ASSERT_TRUE(ExpandPlaceholders(out, later, again, sizeof again));
  EXPECT_STREQ(again, "C:\\{V}\\A C:\\TEMP\\DL1\\B {x}");
  // The name matches in either case, and a doubled brace does not count as a use.
  EXPECT_TRUE(HoldsTmpPlaceholder("a {TMP}"));
  EXPECT_FALSE(HoldsTmpPlaceholder("a {{tmp}"));
}

// The components the suffix cases may name.
InstallChoices ThreeComponents() {
  InstallChoices choices;
  // The count must be zero before the loop, which uses it as the index of the next free component.
  memset(&choices, 0, sizeof choices);
  const char* names[] = {"main", "help", "samples"};
  for (const char* name : names) {
    // The position decides the bit: the component at index i is chosen by bit i of a mask.
    strcpy(choices.components[choices.componentCount++].name, name);
  }
  return choices;
}

// Bits for the positions filled above: main is index 0, help 1 and samples 2. Change the two
// together.
constexpr uint32_t kMain = 1, kHelp = 2, kSamples = 4;

// A good row is checked twice: its mask against the choices made, and the text of its last field,
// which shows that the suffix was cut off and nothing else was.
struct SuffixCase {
  const char* heading;
  const char* line;
  const char* error;        // nullptr: good; else a part of the message
  uint32_t components = 0;  // 0: no suffix, always done
  const char* text = "";    // the field that ends the line, as read
};

// A semicolon starts a suffix just when "components" and a colon follow it outside quotes. So
// "%PATH%;C:\V" stays whole, and the misspelt "; component: help" remains part of the value. Names
// are parted by blanks or commas and match in either case, but not by semicolons: "help; main"
// asks for a component called "help;". The suffix does not make up for missing fields, as the last
// row shows.
const SuffixCase kSuffixLines[] = {
    {"[Registry]", "HKCU, Software\\V, A, string, x ; components: help",
     nullptr, kHelp, "x"},
    {"[Registry]", "HKCU, Software\\V, A, string, x;Components : help main",
     nullptr, kHelp | kMain, "x"},
    {"[Registry]",
     "HKCU, Software\\V, A, string, x ; components: MAIN, samples", nullptr,
     kMain | kSamples, "x"},
    {"[Registry]", "HKCU, Software\\V, A, string, \"x; components: help\"",
     nullptr, 0, "x; components: help"},
    {"[Registry]",
     "HKCU, Software\\V, A, string, \"a;b, c\", keep ; components: help",
     nullptr, kHelp, "a;b, c"},
    {"[Registry]", "HKCU, Software\\V, P, expand, %PATH%;C:\\V", nullptr, 0,
     "%PATH%;C:\\V"},
    {"[Registry]",
     "HKCU, Software\\V, P, expand, %PATH%;C:\\V; components: help", nullptr,
     kHelp, "%PATH%;C:\\V"},
    {"[Registry]", "HKCU, Software\\V, A, string, x ; component: help", nullptr,
     0, "x ; component: help"},
    {"[IniFiles]", "{app}\\V.INI, S, K, v ; components: help", nullptr, kHelp,
     "v"},
    {"[Delete]", "{app}\\OLD.HLP ; components: help", nullptr, kHelp,
     "{app}\\OLD.HLP"},
    {"[UninstallDelete]", "{app}\\V.CFG;components:samples", nullptr, kSamples,
     "{app}\\V.CFG"},
    {"[Icons]", "Help, {app}\\V.HLP ; components: help", nullptr, kHelp,
     "{app}\\V.HLP"},
    // Refused.
    {"[Registry]", "HKCU, Software\\V, A, string, x ; components: nope",
     "no component is named \"nope\""},
    {"[IniFiles]", "{app}\\V.INI, S, K, v ; components: help, nope",
     "no component is named \"nope\""},
    {"[Delete]", "{app}\\OLD.HLP ; components:", "names no component"},
    {"[Registry]", "HKCU, Software\\V, A, string, x ; components: , ",
     "names no component"},
    {"[Registry]", "HKCU, Software\\V, A, string, x ; components: help; main",
     "no component is named \"help;\""},
    {"[Registry]", "HKCU, Software\\V, A, string, \"x ; components: help",
     "a quote is not closed"},
    {"[Registry]", "HKCU, Software\\V, A ; components: help",
     "a [Registry] line"},
};

// The last field of a line as its reader kept it.
const char* LastField(const SetupSections& sections, const char* heading,
                      char* out) {
  if (heading[1] == 'R') {
    RegistryEntry entry;
    sections.registry.GetRecord(&entry, 0);
    strcpy(out, entry.value);
  } else if (heading[1] == 'I' && heading[2] == 'c') {
    IconEntry entry;
    sections.icons.GetRecord(&entry, 0);
    strcpy(out, entry.target);
  } else if (heading[1] == 'I') {
    IniEntry entry;
    sections.iniFiles.GetRecord(&entry, 0);
    strcpy(out, entry.value);
  } else {
    DeleteEntry entry;
    (heading[1] == 'D' ? sections.deletes : sections.uninstallDeletes)
        .GetRecord(&entry, 0);
    strcpy(out, entry.path);
  }
  // The text is copied to the caller's buffer because the entry it came from is a local of its
  // branch. The buffer must have room for a whole field.
  return out;
}

TEST(ComponentSuffix, BelongsTheLineToItsComponents) {
  const InstallChoices choices = ThreeComponents();
  for (const SuffixCase& c : kSuffixLines) {
    SCOPED_TRACE(std::string(c.heading) + " " + c.line);
    std::string text = std::string(c.heading) + "\n; a comment\n" + c.line;
    SetupSections sections;
    if (!ReadsAsTheCaseSays(text, 3, c.error, &sections, &choices)) continue;
    // As large as a section field can be, since LastField copies without a length.
    char field[kSectionFieldRoom];
    EXPECT_STREQ(LastField(sections, c.heading, field), c.text);
    // Done exactly when one of its components is chosen.
    for (uint32_t chosen = 0; chosen < 8; ++chosen) {
      // The question is put by line number, not by entry: 3 is the line the tested text stands on.
      EXPECT_EQ(SectionLineChosen(sections, 3, chosen),
                c.components == 0 || (c.components & chosen) != 0)
          << "chosen " << chosen;
    }
  }
  // Without [Components], no name is known.
  const char text[] =
      "[Registry]\nHKCU, Software\\V, A, dword, 1 ; components: help";
  SetupSections sections;
  char message[kSectionMessageRoom] = "";
  // The choices are left out, so even "help" is unknown. The size is one less than the array's, to
  // keep the terminator out of the text.
  EXPECT_FALSE(ReadSetupSectionsText(text, sizeof text - 1, &sections, message,
                                     sizeof message));
  EXPECT_NE(std::string(message).find("setup.ini has no [Components]"),
            std::string::npos)
      << message;
}

// Reads one text with entries in six sections and then filters it by several choices. The entries
// are known by their line numbers, which SelectChosenEntries has to carry over unchanged.
TEST(ComponentSuffix, SelectsTheChosenEntriesOfEverySection) {
  const InstallChoices choices = ThreeComponents();
  // The numbers at the ends of the lines are setup.ini line numbers; headings count too. Adding a
  // line here shifts all the later numbers in the table below.
  const char text[] =
      "[Registry]\n"
      "HKCU, Software\\V, Always, dword, 1\n"  // 2
      "HKCU, Software\\V, Help, dword, 1 ; components: help\n"
      "[IniFiles]\n"
      "{app}\\V.INI, S, Main, 1 ; components: main\n"  // 5
      "{app}\\V.INI, S, Always, 1\n"
      "[Delete]\n"
      "{app}\\OLD.HLP ; components: help samples\n"  // 8
      "[UninstallDelete]\n"
      "{app}\\V.CFG ; components: samples\n"  // 10
      "{app}\\V.LOG\n"
      "[Icons]\n"
      "Help, {app}\\V.HLP ; components: help\n"  // 13
      "[Register]\n"
      "{app}\\V.OCX ; components: main\n";  // 15
  SetupSections sections;
  char message[kSectionMessageRoom] = "";
  ASSERT_TRUE(ReadSetupSectionsText(text, sizeof text - 1, &sections, message,
                                    sizeof message, &choices))
      << message;
  struct {
    uint32_t chosen;
    std::string lines;  // of the selected entries, section after section
  } cases[] = {
      {0, "2 6 11"},
      {kMain, "2 5 6 11 15"},
      {kHelp, "2 3 6 8 11 13"},
      {kSamples, "2 6 8 10 11"},
      {kMain | kHelp | kSamples, "2 3 5 6 8 10 11 13 15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    // A new target for each choice, so entries from the choice before cannot show up in the list.
    SetupSections selected;
    ASSERT_TRUE(SelectChosenEntries(sections, c.chosen, &selected));
    std::string lines;
    auto add = [&lines](int32_t line) {
      lines += (lines.empty() ? "" : " ") + std::to_string(line);
    };
    // The arrays are read in the order of the sections in the text, so the expected numbers rise
    // from left to right. Another order here would break the comparison even with the right
    // entries.
    for (uint32_t i = 0; i < selected.registry.Count(); ++i) {
      RegistryEntry entry;
      selected.registry.GetRecord(&entry, i);
      add(entry.line);
    }
    for (uint32_t i = 0; i < selected.iniFiles.Count(); ++i) {
      IniEntry entry;
      selected.iniFiles.GetRecord(&entry, i);
      add(entry.line);
    }
    for (const RecordArray* deletes :
         {&selected.deletes, &selected.uninstallDeletes}) {
      for (uint32_t i = 0; i < deletes->Count(); ++i) {
        DeleteEntry entry;
        deletes->GetRecord(&entry, i);
        add(entry.line);
      }
    }
    for (uint32_t i = 0; i < selected.icons.Count(); ++i) {
      IconEntry entry;
      selected.icons.GetRecord(&entry, i);
      add(entry.line);
    }
    for (uint32_t i = 0; i < selected.registrations.Count(); ++i) {
      RegisterEntry entry;
      selected.registrations.GetRecord(&entry, i);
      add(entry.line);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

// The icon's name is null by default, which suits refused rows; a good row must give one, because
// it is compared as a string.
struct IconCase {
  const char* line;
  const char* error;  // nullptr: good; else a part of the message
  const char* name = nullptr;
  const char* workingFolder = "";
  int32_t iconIndex = 0;
};

// NAME becomes a file name, so separators, a colon, a control character, a trailing dot and device
// names such as CON or nul.txt are refused. It takes no placeholder, yet a doubled brace is
// reduced at once: "{{Braced}" is kept as "{Braced}". Target and working folder keep {app}
// unexpanded, and {tmp} is refused in both. The sixth field is the icon index: negative numbers
// pass, an empty one counts as 0, and 65536 is out of range.
const IconCase kIconLines[] = {
    {"Velkor, {app}\\VELKOR.EXE", nullptr, "Velkor"},
    {"Read Me, {app}\\READ ME.TXT", nullptr, "Read Me"},
    {"\"Velkor, Setup (2)\", {app}\\V.EXE, \"/a, /b\", {app}\\DATA", nullptr,
     "Velkor, Setup (2)", "{app}\\DATA"},
    {"Help, {win}\\WINHELP.EXE, {app}\\V.HLP, , {sys}\\SHELL32.DLL, 23",
     nullptr, "Help", "", 23},
    {"Tool, {app}\\T.EXE, , , {app}\\T.ICO, -101", nullptr, "Tool", "", -101},
    {"{{Braced}, {app}\\V.EXE", nullptr, "{Braced}"},
    {"Blank, {app}\\V.EXE, , , , ", nullptr, "Blank"},
    // Refused.
    {"Velkor", "NAME, TARGET"},
    {"V, {app}\\V.EXE, a, b, c, 1, more", "NAME, TARGET"},
    {", {app}\\V.EXE", "not a file name"},
    {"Tools\\Velkor, {app}\\V.EXE", "not a file name"},
    {"Tools/Velkor, {app}\\V.EXE", "not a file name"},
    {".., {app}\\V.EXE", "\"..\""},
    {"CON, {app}\\V.EXE", "not a file name"},
    {"nul.txt, {app}\\V.EXE", "not a file name"},
    {"Velkor., {app}\\V.EXE", "not a file name"},
    {"Tab\there, {app}\\V.EXE", "not a file name"},
    {"a:b, {app}\\V.EXE", "not a file name"},
    {"{app}, {app}\\V.EXE", "no placeholder"},
    {"Velkor, ", "no TARGET"},
    {"Velkor, {app}\\..\\WIN.COM", "\"..\""},
    {"Velkor, {app}\\V.EXE, ..\\x", "\"..\""},
    {"Velkor, {app}\\V.EXE, , {app}\\..", "\"..\""},
    {"Velkor, {nowhere}\\V.EXE", "unknown placeholder"},
    {"Velkor, {tmp}\\V.EXE", "{tmp}"},
    {"Velkor, {app}\\V.EXE, , {tmp}", "{tmp}"},
    {"Velkor, {tmp}\\V.EXE", "{tmp}"},
    {"Velkor, {app}\\V.EXE, , {tmp}", "{tmp}"},
    {"Velkor, {app}\\V.EXE, , , {app}\\V.ICO, one", "not a number"},
    {"Velkor, {app}\\V.EXE, , , {app}\\V.ICO, 65536", "not a number"},
    {"Velkor, {app}\\V.EXE, , , {app}\\V.ICO, 1 2", "not a number"},
};

TEST(IconsSection, ReadsGoodLinesAndRefusesBadOnes) {
  for (const IconCase& c : kIconLines) {
    SCOPED_TRACE(c.line);
    std::string text = std::string("[Icons]\n; NAME, TARGET\n") + c.line;
    SetupSections sections;
    if (!ReadsAsTheCaseSays(text, 3, c.error, &sections)) {
      // A refused line must not leave a half-read icon behind.
      EXPECT_EQ(sections.icons.Count(), 0u);
      continue;
    }
    ASSERT_EQ(sections.icons.Count(), 1u);
    IconEntry entry;
    sections.icons.GetRecord(&entry, 0);
    EXPECT_EQ(entry.line, 3);
    EXPECT_STREQ(entry.name, c.name);
    EXPECT_STREQ(entry.workingFolder, c.workingFolder);
    EXPECT_EQ(entry.iconIndex, c.iconIndex);
  }
  // A name as long as a file's may be, with ".lnk" after it.
  std::string longest = std::string(251, 'n') + ", {app}\\V.EXE";
  // 251 characters and ".lnk" make 255, which is accepted. The second line has one n more, makes
  // 256 and must be refused.
  for (const std::string& line : {longest, "n" + longest}) {
    std::string text = "[Icons]\n" + line;
    SetupSections sections;
    char message[kSectionMessageRoom] = "";
    // One comparison serves both lines: the first must be read and the second refused.
    EXPECT_EQ(
        ReadSetupSectionsText(text.data(), static_cast<uint32_t>(text.size()),
                              &sections, message, sizeof message),
        line == longest)
        << message;
  }
}

// The entries counted are those of [Registry] alone, so good texts with other sections can expect
// 0.
struct FileCase {
  const char* text;
  const char* error;  // nullptr: good
  uint32_t entries = 0;
};

// Blank lines, lines of blanks and comments are skipped but still counted. A heading may have
// blanks inside its brackets and matches in either case, while one without its closing bracket is
// reported as an unknown section, not passed over.
const FileCase kFiles[] = {
    {"[Setup]\r\nTitle=Velkor\r\nDisks=auto\r\n", nullptr, 0},
    {"[Setup]\nTitle=V\n\n; a comment\n[Registry]\n; ROOT, KEY\n"
     "HKCU, Software\\V, A, dword, 1\n  \nHKCU, Software\\V, B, dword, 2\n",
     nullptr, 2},
    {"[ registry ]\nHKCU, Software\\V, A, dword, 1", nullptr, 1},
    // The engine's other sections are read by their own readers.
    {"[Types]\nfull, Typical\n[Components]\nmain, Program, full, root\\*\n"
     "[Messages]\nWelcome=Hello\n[Registry]\nHKCU, Software\\V, A, dword, 1\n",
     nullptr, 1},
    {"[Run]\n{app}\\A.EXE\n[UninstallRun]\n{app}\\A.EXE, /u\n", nullptr, 0},
    {"[Setup]\r\nTitle=V\r\n[Sounds]\r\n",
     "setup.ini line 3: unknown "
     "section [Sounds]"},
    {"[Registry\r\n", "setup.ini line 1: unknown section"},
    {"[Registry]\nHKCU, Software\\V, A, dword, 1\nHKCU, Software\\V, A\n",
     "setup.ini line 3: a [Registry] line"},
};

TEST(SetupSections, ReadsTheFileAndNamesTheBadLine) {
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.text);
    SetupSections sections;
    if (!ReadsAsTheCaseSays(c.text, 0, c.error, &sections)) continue;
    EXPECT_EQ(sections.registry.Count(), c.entries);
  }
}

}  // namespace
