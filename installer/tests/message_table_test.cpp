/*
 * Checks the installer's message texts: their names and defaults, overriding and expanding them,
 * carrying them in a trailer at the end of a file, and the kit's language files. Overrides are
 * state shared by the whole process, so the tests that set them call ClearMessageTexts before they
 * start and again after their changes.
 */
#include "installer/message_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "installer/message_trailer.h"

namespace {

TEST(MessageTableTest, EveryMessageHasANameAndAnEnglishDefault) {
  std::set<std::string> names;
  for (int id = 0; id < kMessageCount; ++id) {
    // An ASSERT, because the next line reads the first character through this pointer.
    ASSERT_NE(nullptr, MessageName(id));
    EXPECT_NE('\0', MessageName(id)[0]) << id;
    EXPECT_NE('\0', DefaultMessage(id)[0]) << MessageName(id);
    EXPECT_TRUE(names.insert(MessageName(id)).second)
        << "twice: " << MessageName(id);
    // Looking the name up must lead back to the same id. The two checks after the loop show that
    // letter case does not matter and that a mere beginning of a name is not accepted.
    EXPECT_EQ(id, FindMessage(MessageName(id)));
  }
  EXPECT_EQ(kButtonNext, FindMessage("buttonnext"));
  EXPECT_EQ(-1, FindMessage("ButtonNex"));
}

TEST(MessageTableTest, OverridesWinAndExpandTheirArguments) {
  ClearMessageTexts();
  char out[64];
  ComposeMessage(out, sizeof out, kWelcomeTitle, "Velkor");
  EXPECT_STREQ("Welcome to Velkor Setup", out);
  ASSERT_EQ(1, SetMessageText(kWelcomeTitle, "Willkommen bei %1"));
  ComposeMessage(out, sizeof out, kWelcomeTitle, "Velkor");
  EXPECT_STREQ("Willkommen bei Velkor", out);
  // An override too long for its room gives the default, not a blank.
  ASSERT_EQ(1, SetMessageText(kWelcomeTitle, std::string(100, 'x').c_str()));
  ComposeMessage(out, sizeof out, kWelcomeTitle, "Velkor");
  EXPECT_STREQ("Welcome to Velkor Setup", out);
  ClearMessageTexts();
  EXPECT_STREQ("Welcome to %1 Setup", MessageText(kWelcomeTitle));

  // Arguments are chosen by number, not by position. A number beyond the two given expands to
  // nothing, while a lone percent sign or an unknown letter after it stays as written.
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"%1 of %2", "3 of 4"},
      {"%2, %1", "4, 3"},
      {"100%% of %1", "100% of 3"},
      {"a%nb", "a\nb"},
      {"%3 is empty", " is empty"},
      {"%", "%"},
      {"%x", "%x"},
  };
  const char* args[] = {"3", "4"};
  for (const Case& c : cases) {
    ASSERT_EQ(1, ExpandMessage(out, sizeof out, c.text, args, 2)) << c.text;
    EXPECT_STREQ(c.want, out) << c.text;
  }
  char small[4];
  // The result "34" takes three bytes with its closing zero and fits into four. With "!!" added it
  // needs five, so the call returns 0 and leaves an empty string instead of a cut one.
  EXPECT_EQ(1, ExpandMessage(small, sizeof small, "%1%2", args, 2));
  EXPECT_EQ(0, ExpandMessage(small, sizeof small, "%1%2!!", args, 2));
  EXPECT_STREQ("", small);
}

TEST(MessageTableTest, TheUninstallersTextsTravelInItsFile) {
  ClearMessageTexts();
  char trailer[4096];
  // Nothing overridden: nothing to carry.
  EXPECT_EQ(0u, BuildMessageTrailer(trailer, sizeof trailer));
  ASSERT_EQ(1, SetMessageText(kUninstallQuestion, "%1 entfernen?"));
  // This text does not belong to the uninstaller, so the trailer must leave it out; after applying
  // it the welcome title is still the default.
  ASSERT_EQ(1, SetMessageText(kWelcomeTitle, "not the uninstaller's"));
  uint32_t size = BuildMessageTrailer(trailer, sizeof trailer);
  ASSERT_GT(size, 0u);
  std::string file = std::string(5000, 'M') + std::string(trailer, size);
  // Cleared so that the text found afterwards can only have come from the file.
  ClearMessageTexts();
  ASSERT_EQ(1, ApplyMessageTrailer(file.data(), file.size()));
  EXPECT_STREQ("%1 entfernen?", MessageText(kUninstallQuestion));
  EXPECT_STREQ("Welcome to %1 Setup", MessageText(kWelcomeTitle));
  ClearMessageTexts();
  // A file without one, and a damaged one, change nothing.
  EXPECT_EQ(0, ApplyMessageTrailer(file.data(), 5000));
  std::string damaged = file;
  damaged[damaged.size() - 10] ^= 0x7F;  // its size
  EXPECT_EQ(0, ApplyMessageTrailer(damaged.data(), damaged.size()));
  EXPECT_STREQ("Remove %1 and all of its components from this computer?",
               MessageText(kUninstallQuestion));
  EXPECT_EQ(0u, BuildMessageTrailer(trailer, 8));
}

// The language files of the kit name only known messages, each once, and
// every one of them.
TEST(MessageTableTest, TheKitsLanguageFilesAreComplete) {
  for (const char* name : {"LANG-DE.INI", "LANG-FR.INI"}) {
    // Opened as binary so that line ends arrive unchanged on each platform; the carriage return is
    // then removed by hand.
    std::ifstream in(std::string(KIT_SETUP_DIR) + "/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::stringstream whole;
    whole << in.rdbuf();
    std::set<int> seen;
    // False until the heading is met, so an entry above it or under another heading stops the
    // test.
    bool inMessages = false;
    std::string line;
    std::istringstream lines(whole.str());
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == ';') continue;
      if (line[0] == '[') {
        inMessages = line == "[Messages]";
        continue;
      }
      ASSERT_TRUE(inMessages) << name << ": outside [Messages]: " << line;
      // The first equals sign divides name and text, so the text may contain more of them. In "A="
      // it stands at 1 and the size is 2, which the check for an empty text below rejects.
      size_t equals = line.find('=');
      ASSERT_NE(std::string::npos, equals) << name << ": " << line;
      int id = FindMessage(line.substr(0, equals).c_str());
      EXPECT_GE(id, 0) << name << " names an unknown message: " << line;
      EXPECT_TRUE(seen.insert(id).second) << name << ": twice: " << line;
      EXPECT_GT(line.size(), equals + 1) << name << ": empty: " << line;
    }
    // Unknown names were reported above as they came; this pass finds the opposite, messages that
    // have no line in the file.
    for (int id = 0; id < kMessageCount; ++id) {
      EXPECT_TRUE(seen.count(id)) << name << " lacks " << MessageName(id);
    }
  }
}

}  // namespace
