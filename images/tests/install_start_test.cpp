/*
 * Runs two functions over tables of cases: ReadIniSection, which gathers one section of an ini
 * text into a map, and CheckSetupSection, which judges such a map and sorts its findings into
 * problems and notes. The map links them: its keys are upper case, so the first test looks up
 * TARGET however the text wrote it, and the second supplies its keys in that form. The texts and
 * maps stand in the tables themselves, so no file is read.
 */
#include "images/install_start.h"

#include <gtest/gtest.h>

TEST(InstallStart, ReadsTheSectionAsTheProfileCallsDo) {
  struct Case {
    const char* what;
    const char* text;
    int found;
    const char* target;  // nullptr: no Target key
  } cases[] = {
      {"plain", "[Setup]\r\nTarget=C:\\VELKOR\r\n", 1, "C:\\VELKOR"},
      {"any case, blanks around names and values",
       "  [ setup ]  \r\n  tArGeT  =  C:\\A B  \r\n", 1, "C:\\A B"},
      {"one pair of quotes dropped", "[Setup]\nTarget=\"C:\\Q\"\n", 1, "C:\\Q"},
      {"the first of two keys wins", "[Setup]\nTarget=C:\\1\nTarget=C:\\2\n", 1,
       "C:\\1"},
      {"comments and lines without = count for nothing",
       "[Setup]\n;Target=C:\\NO\njunk\nTarget=C:\\YES", 1, "C:\\YES"},
      {"keys of other sections are not the section's",
       "[Other]\nTarget=C:\\NO\n[Setup]\nTitle=T\n", 1, nullptr},
      {"a section that comes back", "[Setup]\n[X]\n[SETUP]\nTarget=C:\\B\n", 1,
       "C:\\B"},
      {"no section", "Target=C:\\NO\n[Setupx]\nTarget=C:\\NO\n", 0, nullptr},
      {"empty text", "", 0, nullptr},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> keys;
    // The result tells whether the section was there, not whether it had keys: the case with only
    // a Title still expects 1.
    EXPECT_EQ(ReadIniSection(c.text, "Setup", &keys), c.found) << c.what;
    auto target = keys.find("TARGET");
    if (c.target == nullptr) {
      EXPECT_EQ(target, keys.end()) << c.what;
    } else {
      // An ASSERT, since going on would read through the map's end iterator.
      ASSERT_NE(target, keys.end()) << c.what;
      EXPECT_EQ(target->second, c.target) << c.what;
    }
  }
}

// The limits are held from both sides: a Title passes at 255 characters and fails at 256, a Target
// passes at 3 + 256 = 259 and fails at 260. A Splash already fails at 255, so its limit is lower
// than the Title's.
TEST(InstallStart, TargetMustBeFullAndValuesFit) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> keys;
    size_t problems;
    size_t notes;
  } cases[] = {
      {"a drive path", {{"TARGET", "C:\\VELKOR"}}, 0, 0},
      {"a share", {{"TARGET", "\\\\server\\share\\V"}}, 0, 0},
      {"no Target: a note", {{"TITLE", "T"}}, 0, 1},
      {"an empty Target: a note", {{"TARGET", ""}}, 0, 1},
      {"relative", {{"TARGET", "VELKOR"}}, 1, 0},
      {"a drive's working folder", {{"TARGET", "C:VELKOR"}}, 1, 0},
      {"a folder of the current drive", {{"TARGET", "\\VELKOR"}}, 1, 0},
      {"Title at its longest",
       {{"TARGET", "C:\\V"}, {"TITLE", std::string(255, 't')}},
       0,
       0},
      {"Title a character longer",
       {{"TARGET", "C:\\V"}, {"TITLE", std::string(256, 't')}},
       1,
       0},
      {"Target at its longest",
       {{"TARGET", "C:\\" + std::string(256, 'v')}},
       0,
       0},
      {"Target a character longer",
       {{"TARGET", "C:\\" + std::string(257, 'v')}},
       1,
       0},
      {"a Group below the Start menu",
       {{"TARGET", "C:\\V"}, {"GROUP", "Acme\\Tools"}},
       0,
       0},
      {"a Group that climbs out",
       {{"TARGET", "C:\\V"}, {"GROUP", "..\\Startup"}},
       1,
       0},
      {"Splash too long",
       {{"TARGET", "C:\\V"}, {"SPLASH", std::string(255, 's')}},
       1,
       0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems, notes;
    CheckSetupSection(c.keys, &problems, &notes);
    // Only the counts are compared, so the wording of a message can change freely.
    EXPECT_EQ(problems.size(), c.problems) << c.what;
    EXPECT_EQ(notes.size(), c.notes) << c.what;
  }
}
