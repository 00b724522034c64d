// Names on a FAT12 disk: which host names an image can hold, the 8.3 short
// name of each, and the long-name entries of those that a short entry
// cannot carry alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Empty when an image can hold this name; otherwise why not, in a few words.
// Names are kept to printable ASCII: the long-name entries hold UCS-2, and
// the host's encoding of other characters is not known here.
std::string WhyNameCannotBeHeld(const std::string& name);

// 1 when name is already a valid upper-case 8.3 name ("README.TXT").
int IsUpperShortName(const std::string& name);

// 1 when the short entry alone carries name: a valid 8.3 name once
// upper-cased, whose base and extension are each in one case ("setup.ini",
// "README.txt", "root"); its case goes into the entry's case bits. Mixed
// case within a part ("Readme.txt") needs long-name entries.
int IsSingleCaseShortName(const std::string& name);

// The case bits of such a name's short entry (kCaseLowerBase,
// kCaseLowerExtension); 0 for any other name.
uint8_t ShortNameCaseBits(const std::string& name);

// The 11 bytes of a short name ("README  TXT") from its dotted form.
void PackShortName(const std::string& shortName, uint8_t packed[11]);

// The short names of one folder's entries, in the given order: a name the
// short entry carries alone is its upper-case self; any other name gets an
// alias made from it, "~n" added where needed so that no two entries of the
// folder share one. Names must be holdable and differ from one another beyond
// case.
std::vector<std::string> AssignShortNames(
    const std::vector<std::string>& names);

// The checksum that ties long-name entries to their short entry.
uint8_t LongNameChecksum(const uint8_t packed[11]);

// How many 32-byte entries a name takes: 1, plus its long-name parts.
uint32_t EntriesForName(const std::string& name);

// Writes the long-name entries of name (EntriesForName - 1 of them) at out.
void WriteLongNameEntries(const std::string& name, const uint8_t packed[11],
                          uint8_t* out);

// A volume label as the boot sector and the label entry hold it, from text:
// upper-cased, at most 11 characters. Empty when text cannot be a label;
// *why then says why.
std::string MakeVolumeLabel(const std::string& text, std::string* why);
// The default label of a folder: its name upper-cased, cut to 11 characters,
// each character a label cannot hold replaced with '_'.
std::string DefaultVolumeLabel(const std::string& folderName);
