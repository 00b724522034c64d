// The volume labels of a disk set's images: the product's title from disk
// 1's setup.ini with each disk's number ("VELKOR 1").
#pragma once

#include <cstdint>
#include <string>

// [Setup] Title= of the setup.ini at path, blanks and one pair of quotes
// around it taken off, as the engine reads it; "" when the file or the key
// is not there.
std::string ReadSetupTitle(const std::string& path);

// The label of disk number: title made fit for a label (upper-cased, each
// character a label cannot hold made '_', blanks run together), cut after
// its last whole word that leaves room for " number" in 11 characters (in
// the middle of the first word when that alone is too long), then " number".
// "DISKn" when title gives nothing.
std::string DiskLabelFromTitle(const std::string& title, uint32_t number);
