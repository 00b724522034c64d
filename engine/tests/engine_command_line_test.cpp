/*
 * Pins down how ParseEngineArguments splits a command line into a folder and trailing options,
 * what it refuses and with which message, and how SkipProgramName finds where the arguments begin.
 * Most cases are rows of a table run through one loop, with SCOPED_TRACE or a streamed message
 * naming the row that failed. Several tests also check options after a refusal, so the parser has
 * to leave defined values there.
 */
#include "engine/engine_command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "diskloom_version.h"

namespace {

// One command line and what it must give. For a refused row target and log are not compared, but
// silent is.
struct Case {
  const char* arguments;
  const char* folder;  // nullptr: refused
  int silent;
  const char* target;
  const char* log;
};

// The folder may hold spaces without quotes, so it runs up to the first thing that is an option. A
// closing backslash is dropped, except in a root: "A:\" stays, as "A:" would mean something else.
// In /d="C:\V V\" the backslash before the quote does not escape it, and the target is C:\V V.
const Case kCases[] = {
    {"A:", "A:", 0, "", ""},
    {"D:\\My Setup\\DISK1", "D:\\My Setup\\DISK1", 0, "", ""},
    {"\"D:\\My Setup\\DISK1\"", "D:\\My Setup\\DISK1", 0, "", ""},
    {"D:\\My Setup\\DISK1\\", "D:\\My Setup\\DISK1", 0, "", ""},
    {"A:\\", "A:\\", 0, "", ""},
    {"D:\\My Setup\\DISK1 /S", "D:\\My Setup\\DISK1", 1, "", ""},
    {"\"D:\\My Setup\\DISK1\" /s", "D:\\My Setup\\DISK1", 1, "", ""},
    {"D:\\My Setup\\DISK1 /S /D=C:\\Program Files\\Velkor /LOG=C:\\x y\\i.log",
     "D:\\My Setup\\DISK1", 1, "C:\\Program Files\\Velkor", "C:\\x y\\i.log"},
    {"A: /d=\"C:\\V V\\\" /log=\"c:\\l.txt\" /S", "A:", 1, "C:\\V V",
     "c:\\l.txt"},
    {"A: /D=C:\\", "A:", 0, "C:\\", ""},
    {"A:   /S   ", "A:", 1, "", ""},
    // Options count only at the end: these are parts of the folder.
    {"D:\\a /Silent", "D:\\a /Silent", 0, "", ""},
    {"D:\\a /Dx", "D:\\a /Dx", 0, "", ""},
    {"D:\\a/S", "D:\\a/S", 0, "", ""},
    // Refused.
    {"", nullptr, 0, "", ""},
    {"   ", nullptr, 0, "", ""},
    {"/S", nullptr, 1, "", ""},
    {"/S /D=C:\\V", nullptr, 1, "", ""},
    {"A: /S junk", nullptr, 1, "", ""},
    {"A: /D=", nullptr, 0, "", ""},
    {"A: /S /LOG=", nullptr, 1, "", ""},
};

// Nothing, blanks and options alone must all count as having no folder. The whole text is
// compared, so a new option in the usage has to be added here too.
TEST(EngineCommandLine, WithoutAFolderTheMessageIsTheUsageWithTheVersion) {
  for (const char* arguments : {"", "   ", "/S /D=C:\\V"}) {
    SCOPED_TRACE(arguments);
    EngineOptions options;
    char message[200];
    EXPECT_EQ(
        ParseEngineArguments(arguments, &options, message, sizeof message), 0);
    EXPECT_STREQ(message,
                 "_install.ovr (diskloom) " DISKLOOM_VERSION
                 "; usage: _install.ovr FOLDER [/S] [/D=TARGET] [/LOG=FILE] "
                 "[/NOICONS] [/ACCEPT] [/TYPE=NAME] [/COMPONENTS=NAME,...] "
                 "[/LANG=XX]");
  }
}

TEST(EngineCommandLine, TakesTheChoicesOfASilentInstall) {
  EngineOptions options;
  char message[200] = "";
  // ASSERT, because the checks below read options that a refusal would leave unfinished. The
  // quotes let the list keep its blank after the comma, and "de" comes back in the case it was
  // typed.
  ASSERT_EQ(1,
            ParseEngineArguments("D:\\My Setup\\DISK1 /S /ACCEPT /TYPE=compact "
                                 "/COMPONENTS=\"main, help\" /D=C:\\V /LANG=de",
                                 &options, message, sizeof message))
      << message;
  EXPECT_STREQ("D:\\My Setup\\DISK1", options.folder);
  EXPECT_EQ(1, options.accept);
  EXPECT_STREQ("compact", options.typeName);
  EXPECT_STREQ("main, help", options.componentList);
  EXPECT_STREQ("de", options.language);
  EXPECT_STREQ("C:\\V", options.target);
  // Reuses the options of the call before on purpose: silent and typeName must be back to 0 and
  // "", so the parser has to reset them itself.
  ASSERT_EQ(
      1, ParseEngineArguments("A: /accept", &options, message, sizeof message));
  EXPECT_EQ(1, options.accept);
  EXPECT_EQ(0, options.silent);
  EXPECT_STREQ("", options.typeName);
  // The type name here has 33 letters and the language 9. Both must be refused, not cut, and each
  // message names the option at fault.
  struct Refused {
    const char* arguments;
    const char* message;
  } refused[] = {
      {"A: /TYPE=", "/TYPE= names no type"},
      {"A: /S /COMPONENTS=", "/COMPONENTS= names no component"},
      {"A: /TYPE=abcdefghijabcdefghijabcdefghijabc",
       "the /TYPE= name is too long"},
      {"A: /ACCEPT yes", "unknown argument after /ACCEPT: yes"},
      {"A: /LANG=", "/LANG= names no language"},
      {"A: /LANG=portugues", "the /LANG= language is too long"},
  };
  for (const Refused& r : refused) {
    EXPECT_EQ(
        0, ParseEngineArguments(r.arguments, &options, message, sizeof message))
        << r.arguments;
    EXPECT_STREQ(r.message, message);
  }
}

// /NOICONS works without /S and in either case, while /NOICONSX is no option and stays part of the
// folder.
TEST(EngineCommandLine, NoIconsIsAnOptionOfItsOwn) {
  struct {
    const char* arguments;
    int accepted, noIcons, silent;
    const char* folder;
  } cases[] = {
      {"A: /NOICONS", 1, 1, 0, "A:"},
      {"D:\\My Setup /S /noicons /D=C:\\V", 1, 1, 1, "D:\\My Setup"},
      {"A: /S", 1, 0, 1, "A:"},
      {"D:\\a /NOICONSX", 1, 0, 0, "D:\\a /NOICONSX"},
      {"A: /NOICONS junk", 0, 1, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EngineOptions options;
    char message[200];
    ASSERT_EQ(
        ParseEngineArguments(c.arguments, &options, message, sizeof message),
        c.accepted)
        << message;
    // Compared before the refused row is left: "A: /NOICONS junk" fails on junk but has already
    // set noIcons. That row's silent and folder are placeholders the loop never reads.
    EXPECT_EQ(options.noIcons, c.noIcons);
    if (!c.accepted) continue;
    EXPECT_EQ(options.silent, c.silent);
    EXPECT_STREQ(options.folder, c.folder);
  }
}

TEST(EngineCommandLine, ReadsTheFolderAndTheOptionsAtTheEnd) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    EngineOptions options;
    char message[200];
    int ok =
        ParseEngineArguments(c.arguments, &options, message, sizeof message);
    // Stands ahead of the refusal branch, so "/S" without a folder must return 0 and still report
    // silent as 1.
    EXPECT_EQ(options.silent, c.silent);
    if (!c.folder) {
      EXPECT_EQ(ok, 0);
      EXPECT_NE(message[0], '\0');
      continue;
    }
    // ASSERT ends the whole test at the first row wrongly refused, with the parser's message; the
    // EXPECTs after it let later rows run.
    ASSERT_EQ(ok, 1) << message;
    EXPECT_STREQ(options.folder, c.folder);
    EXPECT_STREQ(options.target, c.target);
    EXPECT_STREQ(options.logPath, c.log);
  }
}

TEST(EngineCommandLine, RefusesWhatDoesNotFitRatherThanCuttingIt) {
  // Three characters of "C:\" and 256 more make 259, the longest folder taken. One more makes 260,
  // which leaves no room for the terminator in 260 bytes.
  std::string folder = "C:\\" + std::string(256, 'f');
  EngineOptions options;
  char message[200];
  EXPECT_EQ(
      ParseEngineArguments(folder.c_str(), &options, message, sizeof message),
      1);
  folder += "g";
  EXPECT_EQ(
      ParseEngineArguments(folder.c_str(), &options, message, sizeof message),
      0);
  // Also 260 characters, 3 + 257, but as a target: the limit holds for /D= too, with a message of
  // its own.
  std::string target = "A: /D=C:\\" + std::string(257, 't');
  EXPECT_EQ(
      ParseEngineArguments(target.c_str(), &options, message, sizeof message),
      0);
  EXPECT_STREQ(message, "the /D= folder is too long");
}

TEST(EngineCommandLine, SkipsTheProgramName) {
  // An unquoted name ends at the first blank, so the blank in the folder is kept. A quoted name
  // may hold blanks, and those after it are skipped.
  EXPECT_STREQ(SkipProgramName("c:\\_install\\_install.ovr D:\\My Setup"),
               "D:\\My Setup");
  EXPECT_STREQ(SkipProgramName("\"c:\\a b\\_install.ovr\"  A: /S"), "A: /S");
  // With no arguments the result is an empty string, not null, so it can go straight to the
  // parser.
  EXPECT_STREQ(SkipProgramName("_install.ovr"), "");
}

}  // namespace
