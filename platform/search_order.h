// The one order in which a directory search reports its entries, on every
// host: "." and ".." first, then by name compared after mapping a-z to A-Z
// (the order NTFS keeps), then byte by byte, so that names differing only in
// case still come in a fixed order. The same product tree thus gives the
// same disk set whatever order the file system keeps.
#pragma once

bool ComesFirstInSearch(const char* a, const char* b);
