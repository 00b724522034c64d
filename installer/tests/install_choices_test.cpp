/*
 * Checks the path from the [Types] and [Components] sections of setup.ini to the list of files
 * that install. The sections are read into InstallChoices, where a component holds its types as
 * bits and its patterns as text; a chosen type or a /COMPONENTS= list then becomes a set of
 * component bits, and that set filters the manifest. Refused input is checked by its message as
 * well as its result, since the user reads the message. The last test is separate and covers the
 * line ends of text made ready for display.
 */
#include "installer/install_choices.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/info_text.h"
#include "installer/install_text.h"
#include "installer/setup_manifest_reader.h"

namespace {

// A section list as the system gives it: each line ended by a zero, one
// more at the end.
std::string List(std::initializer_list<const char*> lines) {
  // The zeros are added by hand because appending a C string leaves its own out. Lines a and b
  // give a, zero, b, zero, zero; no lines at all give a single zero.
  std::string list;
  for (const char* line : lines) {
    list += line;
    list += '\0';
  }
  list += '\0';
  return list;
}

// The comment line takes no index, so full is type 0, compact 1 and custom 2, with the bits 1, 2
// and 4.
const std::string kTypes = List(
    {"; NAME, DESCRIPTION[, custom]", "full, Typical installation",
     "compact, Compact installation", "custom, Custom installation, custom"});
const std::string kComponents =
    List({"main, Program files, full compact custom, root\\*.EXE "
          "root\\*.INI system\\*",
          "help, Help files, full custom, root\\HELP\\*  ; the manuals",
          "samples, Sample data, full, root\\SAMPLES\\*",
          "extras, Extras, , root\\EXTRAS\\*"});

// The checks here must be EXPECT: an ASSERT returns without a value and does not compile in a
// function that returns one. A failed read therefore still lets the calling test go on.
InstallChoices Sample() {
  InstallChoices choices;
  char message[256] = "";
  EXPECT_EQ(1, ReadInstallChoices(kTypes.data(), kComponents.data(), &choices,
                                  message, sizeof message))
      << message;
  return choices;
}

TEST(InstallChoicesReaderTest, ReadsTheSectionsAsWritten) {
  InstallChoices choices = Sample();
  ASSERT_EQ(3, choices.typeCount);
  EXPECT_STREQ("compact", choices.types[1].name);
  EXPECT_STREQ("Compact installation", choices.types[1].description);
  EXPECT_EQ(0, choices.types[1].custom);
  EXPECT_EQ(1, choices.types[2].custom);
  ASSERT_EQ(4, choices.componentCount);
  // Each type is one bit: full, compact and custom make 1 + 2 + 4 = 7, full and custom make 1 + 4
  // = 5. The blank field of extras makes 0, a component that no type brings in. The remark after
  // the semicolon must not end up in the patterns of help.
  EXPECT_EQ(7u, choices.components[0].types);
  EXPECT_EQ(5u, choices.components[1].types);
  EXPECT_STREQ("root\\HELP\\*", choices.components[1].patterns);
  EXPECT_EQ(0u, choices.components[3].types);
}

TEST(InstallChoicesReaderTest, RefusesBadLinesAndSaysWhy) {
  struct Case {
    const char* line;
    int types;         // 1: a [Types] line, 0: a [Components] line
    const char* want;  // in the message; "" for a good line
  } cases[] = {
      {"typical, Typical", 1, ""},
      {"   ", 1, ""},
      {"; a comment", 1, ""},
      {"other, Other installation", 1, ""},
      {"full", 1, "wanted NAME, DESCRIPTION[, custom]"},
      {"a, b, custom, d", 1, "wanted NAME, DESCRIPTION[, custom]"},
      {"bad name, Typical", 1, "a name holds only"},
      {", Typical", 1, "the name is missing"},
      {"full2,", 1, "the description is missing"},
      {"x, y, typical", 1, "can only be custom, not typical"},
      {"FULL, Again", 1, "a second type named FULL"},
      {"c2, Second, custom", 1, "a second custom type"},
      {"abcdefghijabcdefghijabcdefghijab, Long", 1, "longer than 31"},
      {"main, Program, full, root\\*.EXE", 0, ""},
      {"main, Program, , root\\*", 0, ""},
      {"main, Program, full", 0, "wanted NAME, DESCRIPTION, TYPES, PATTERNS"},
      {"main, Program, huge, root\\*", 0, "no type is named huge"},
      {"main, Program, full, ", 0, "no pattern is given"},
      {"main, Program, full, *.EXE", 0, "a pattern names a tree"},
      {"main, Program, full, windows\\*", 0, "a pattern names a tree"},
      {"main, Program, full, root\\..\\*", 0, "a pattern names a tree"},
      {"main, Program, full, root\\\\A", 0, "a pattern names a tree"},
      {"main, Program, full, C:\\*", 0, "a pattern names a tree"},
  };
  // Every case starts from zeroed choices with two types already read, full and the custom type c.
  // The line readers add to what is there, so this is what makes FULL a repeated name and c2 a
  // second custom type, and keeps one case from counting towards the limits of the next.
  for (const Case& c : cases) {
    InstallChoices choices;
    FillBytes(&choices, 0, sizeof choices);
    char message[256] = "";
    ASSERT_EQ(
        1, ReadTypeLine("full, Typical", 1, &choices, message, sizeof message));
    ASSERT_EQ(1, ReadTypeLine("c, Custom, custom", 2, &choices, message,
                              sizeof message));
    int got =
        c.types
            ? ReadTypeLine(c.line, 7, &choices, message, sizeof message)
            : ReadComponentLine(c.line, 7, &choices, message, sizeof message);
    // A blank line or a comment is good too: the reader returns 1 for it, just as for a line that
    // defines something.
    if (c.want[0] == '\0') {
      EXPECT_EQ(1, got) << c.line << ": " << message;
    } else {
      EXPECT_EQ(0, got) << c.line;
      EXPECT_NE(std::string::npos, std::string(message).find(c.want))
          << c.line << ": " << message;
      // The line number is handed in by the caller, 7 here, and must come back in the message so
      // that the user can find the line.
      EXPECT_NE(std::string::npos, std::string(message).find("line 7"))
          << message;
    }
  }
}

// Components without types are refused just as types without components are, and a section holding
// only a comment counts as having none.
TEST(InstallChoicesReaderTest, RefusesSectionsThatDoNotGoTogether) {
  InstallChoices choices;
  char message[256] = "";
  EXPECT_EQ(0, ReadInstallChoices(List({}).data(), kComponents.data(), &choices,
                                  message, sizeof message));
  EXPECT_EQ(0, ReadInstallChoices(kTypes.data(), List({"; none"}).data(),
                                  &choices, message, sizeof message));
  EXPECT_STREQ("setup.ini has [Types] but no [Components]", message);
  // Neither: nothing to choose, everything installs.
  EXPECT_EQ(1, ReadInstallChoices(List({}).data(), List({}).data(), &choices,
                                  message, sizeof message));
  // The same choices went through two refused reads before this one, so the zero also shows that a
  // read does not keep types from an earlier call.
  EXPECT_EQ(0, choices.typeCount);
  std::string five = List({"a, A", "b, B", "c, C", "d, D", "e, E"});
  EXPECT_EQ(0, ReadInstallChoices(five.data(), kComponents.data(), &choices,
                                  message, sizeof message));
  EXPECT_NE(std::string::npos, std::string(message).find("more than 4 types"));
  std::string seven = List({"a, A, full, root\\A", "b, B, full, root\\B",
                            "c, C, full, root\\C", "d, D, full, root\\D",
                            "e, E, full, root\\E", "f, F, full, root\\F",
                            "g, G, full, root\\G"});
  EXPECT_EQ(0, ReadInstallChoices(kTypes.data(), seven.data(), &choices,
                                  message, sizeof message));
  EXPECT_NE(std::string::npos,
            std::string(message).find("line 7: more than 6 components"))
      << message;
}

// A last part that is just * takes files at any depth below; any other wildcard stays within its
// own part of the path. So root\*\*.MAP takes root\levels but not root\levels\bonus, while
// root\l*\* takes both. A question mark needs exactly one character, and the parts before the last
// must match whole, which keeps HELPER out of HELP.
TEST(InstallChoicesTest, PatternsTakeTheirFiles) {
  struct Case {
    const char* pattern;
    const char* directory;
    const char* name;
    int want;
  } cases[] = {
      {"root\\*.EXE", "root", "VELKOR.EXE", 1},
      {"root\\*.exe", "ROOT", "velkor.Exe", 1},
      {"root\\*.EXE", "root\\bin", "VELKOR.EXE", 0},  // not below
      {"root\\*.EXE", "root", "VELKOR.EXE.BAK", 0},
      {"root\\HELP\\*", "root\\HELP", "A.HLP", 1},
      {"root\\HELP\\*", "root\\HELP\\en\\deep", "A.HLP", 1},
      {"root\\HELP\\*", "root\\HELPER", "A.HLP", 0},
      {"root\\HELP\\*", "root", "HELP", 0},
      {"system\\*", "system\\fonts", "V.FON", 1},
      {"system\\VLKCTL.OCX", "system", "VLKCTL.OCX", 1},
      {"system\\VLKCTL.OCX", "ntsys32", "VLKCTL.OCX", 0},
      {"root\\LEVEL??.MAP", "root", "LEVEL07.MAP", 1},
      {"root\\LEVEL??.MAP", "root", "LEVEL7.MAP", 0},
      {"root\\*\\*.MAP", "root\\levels", "LEVEL07.MAP", 1},
      {"root\\*\\*.MAP", "root\\levels\\bonus", "SECRET.MAP", 0},
      {"root\\l*\\*", "root\\levels\\bonus", "SECRET.MAP", 1},
      {"root\\Read?Me.txt", "root", "Read Me.txt", 1},
      {"root\\*a*b*", "root", "xaxxbx", 1},
      {"root\\*a*b", "root", "xaxxbx", 0},
  };
  for (const Case& c : cases) {
    // The length is passed because a component keeps its patterns in one text with spaces between
    // them, where a pattern need not end at a zero. That is also why a space in a file name is
    // written as a question mark.
    EXPECT_EQ(c.want, PatternTakes(c.pattern, TextLength(c.pattern),
                                   c.directory, c.name))
        << c.pattern << " over " << c.directory << "\\" << c.name;
  }
}

ManifestEntry Entry(int disk, const char* directory, const char* name,
                    uint32_t size) {
  ManifestEntry entry;
  FillBytes(&entry, 0, sizeof entry);
  entry.disk = disk;
  entry.size = size;
  CopyText(entry.directory, sizeof entry.directory, directory);
  CopyText(entry.name, sizeof entry.name, name);
  return entry;
}

TEST(InstallChoicesTest, ChoosesTheFilesOfTheChosenComponents) {
  InstallChoices choices = Sample();
  RecordArray manifest(sizeof(ManifestEntry));
  ManifestEntry entries[] = {
      Entry(1, "root", "VELKOR.EXE", 100),
      Entry(1, "root", "LICENSE.TXT", 5),  // no component: always
      Entry(2, "root\\HELP", "VELKOR.HLP", 200),
      Entry(3, "root\\SAMPLES", "ONE.DAT", 300),
      Entry(3, "root\\SAMPLES\\more", "TWO.DAT", 400),
      Entry(3, "system", "VELKORIO.DLL", 50),
      // First match wins: root\*.EXE of main before root\HELP\*.
      Entry(3, "root", "HELP.EXE", 7),
  };
  for (const ManifestEntry& e : entries) manifest.AppendRecord(&e);
  unsigned long long sizes[kMaxComponents];
  // A file counts for one component only: main gets 100 + 50 + 7 = 157 and samples 300 + 400 =
  // 700. The 5 bytes of LICENSE.TXT are in no sum, although the file is installed with every type.
  MeasureComponents(manifest, choices, sizes);
  EXPECT_EQ(157u, sizes[0]);
  EXPECT_EQ(200u, sizes[1]);
  EXPECT_EQ(700u, sizes[2]);
  EXPECT_EQ(0u, sizes[3]);

  struct Case {
    const char* type;
    const char* want;  // the chosen files' names
  } cases[] = {
      {"full",
       "VELKOR.EXE LICENSE.TXT VELKOR.HLP ONE.DAT TWO.DAT "
       "VELKORIO.DLL HELP.EXE "},
      {"Compact", "VELKOR.EXE LICENSE.TXT VELKORIO.DLL HELP.EXE "},
      {"custom", "VELKOR.EXE LICENSE.TXT VELKOR.HLP VELKORIO.DLL HELP.EXE "},
  };
  RecordArray chosen(sizeof(ManifestEntry));
  // The same chosen array is used for each type, so SelectChosenFiles has to start it afresh: full
  // comes first, and its files would otherwise show up under Compact. The names are compared in
  // manifest order.
  for (const Case& c : cases) {
    int type = FindInstallType(choices, c.type);
    // A negative index means that no type has the name; it must not reach ComponentsOfType.
    ASSERT_GE(type, 0) << c.type;
    ASSERT_EQ(1, SelectChosenFiles(manifest, choices,
                                   ComponentsOfType(choices, type), chosen));
    std::string names;
    ManifestEntry e;
    for (uint32_t i = 0; i < chosen.Count(); ++i) {
      chosen.GetRecord(&e, i);
      names += std::string(e.name) + " ";
    }
    EXPECT_EQ(c.want, names) << c.type;
  }
  // Compact holds nothing of disk 2: its chosen set never names it.
  ASSERT_EQ(1, SelectChosenFiles(manifest, choices,
                                 ComponentsOfType(choices, 1), chosen));
  ManifestEntry e;
  for (uint32_t i = 0; i < chosen.Count(); ++i) {
    chosen.GetRecord(&e, i);
    EXPECT_NE(2, e.disk) << e.name;
  }
}

// Bits follow the order of the components: main and help give 1 + 2 = 3, extras and main 8 + 1 =
// 9. The second result is 9 and not 11, so a list replaces the set and does not add to it. Spaces
// and case do not matter.
TEST(InstallChoicesTest, ReadsAComponentListAndNamesAnUnknownOne) {
  InstallChoices choices = Sample();
  char message[128] = "";
  ComponentSet set = 0;
  EXPECT_EQ(1, ParseComponentList(choices, "main,help", &set, message,
                                  sizeof message));
  EXPECT_EQ(3u, set);
  EXPECT_EQ(1, ParseComponentList(choices, " EXTRAS , main", &set, message,
                                  sizeof message));
  EXPECT_EQ(9u, set);
  EXPECT_EQ(0, ParseComponentList(choices, "main,manuals", &set, message,
                                  sizeof message));
  EXPECT_STREQ("/COMPONENTS=: no component is named \"manuals\"", message);
  // An empty name is refused, whether after a last comma or as the whole list, so an empty list
  // does not mean no components.
  EXPECT_EQ(
      0, ParseComponentList(choices, "main,", &set, message, sizeof message));
  EXPECT_EQ(0, ParseComponentList(choices, "", &set, message, sizeof message));
}

TEST(InfoTextTest, MakesEveryLineEndCrLf) {
  struct Case {
    std::string text, want;
  } cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"mixed\r\nand\nlone\rCR", "mixed\r\nand\r\nlone\rCR"},
      {std::string("cut\0here", 8), "cut"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char out[64];
    // A starting value that no case produces shows that the length is written even for empty text.
    uint32_t length = 99;
    ASSERT_EQ(1, ToDisplayLineEnds(c.text.data(), c.text.size(), out,
                                   sizeof out, &length));
    EXPECT_EQ(c.want, std::string(out, length));
    EXPECT_EQ('\0', out[length]);
  }
  // Exactly full, and a byte over (the CR that LF needs).
  char out[5];
  uint32_t length = 0;
  // Both inputs have 4 bytes, but the output decides: the first needs 4 and a zero, exactly 5,
  // while the second grows to 5 and a zero, one more than fits.
  EXPECT_EQ(1, ToDisplayLineEnds("ab\r\n", 4, out, sizeof out, &length));
  EXPECT_EQ(0, ToDisplayLineEnds("abc\n", 4, out, sizeof out, &length));
}

}  // namespace
