// For the platform files only: the one search order, and the core of a
// directory search (its entries collected, sorted, reported and closed) that
// both hosts share (search_core.cpp).
#pragma once

#include "platform/directory_search.h"

// The one order in which a directory search reports its entries, on every
// host: "." and ".." first, then by name compared after mapping a-z to A-Z
// (the order NTFS keeps), then byte by byte, so that names differing only in
// case still come in a fixed order. The same product tree thus gives the
// same disk set whatever order the file system keeps.
bool ComesFirstInSearch(const char* a, const char* b);

// One open search. The platform file collects the entries of the directory
// (the pattern up to and with its last separator, "" for the working one)
// when the search opens; the core sorts them and reports them in turn.
struct SearchCore;
// Null when there is no memory.
SearchCore* OpenSearchCore(const char* directory);
// 0 when there is no memory; the caller then ends the search.
int AddSearchEntry(SearchCore* search, const FoundEntry& entry);
// Sorts the entries and reports the first one still there: the search's
// handle, or kNoSearch (and the search ended) when none is.
SearchHandle StartReporting(SearchCore* search, FoundEntry* found);
void EndSearchCore(SearchCore* search);

// Each platform file's own: brings a collected entry up to date when it is
// reported; false when it has gone since the search opened, so that it is
// passed over as _findnext would.
bool RefreshFoundEntry(const char* directory, FoundEntry* entry);
