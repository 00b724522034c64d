// Can disk 1 start an install? The launcher copies the engine and its four
// companion files from beside itself and stops at the first one missing; the
// engine then reads the [Setup] section of setup.ini.
//
// setup.ini is read as the system's profile calls read it: "[name]" opens a
// section (names and keys in any case), "key=value" lines belong to the
// section above them, blanks around names and values and one pair of quotes
// around a value are dropped, lines beginning with ';' and lines without '='
// count for nothing, and the first of two equal keys wins.
#pragma once

#include <map>
#include <string>
#include <vector>

// The keys of `section` in text, upper-cased, with their values. 0 when the
// text has no such section.
int ReadIniSection(const std::string& text, const std::string& section,
                   std::map<std::string, std::string>* keys);

// One problem line per missing or unusable piece of the disk 1 folder, each
// naming it; none when an install can start from it. What an install can do
// without but a packager may not mean goes to notes.
void CheckInstallStart(const std::string& disk1Folder,
                       std::vector<std::string>* problems,
                       std::vector<std::string>* notes);

// The [Setup] section, as keys holds it: a Target= that is not a full path,
// a Group= that could leave the Start menu and values too long for the
// engine or the launcher are problems (the engine stops on them); no
// Target= at all is a note.
void CheckSetupSection(const std::map<std::string, std::string>& keys,
                       std::vector<std::string>* problems,
                       std::vector<std::string>* notes);
