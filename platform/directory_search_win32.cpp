// The directory search on Windows. The entries are read whole when the
// search opens and reported in the one search order (search_core.cpp),
// also on file systems that keep another (FAT, network drives, Wine's host).
//
// Where the system has it, the search is the wide one, so that it sees every
// entry as it is spelt; a name that the ANSI code page cannot spell is
// reported with kFoundNameNotAnsi rather than as a name with '?' in it that
// opens nothing. The 9x family has only the ANSI search.
#include <windows.h>

#include "platform/directory_search.h"
#include "platform/file_time_win32.h"
#include "platform/search_core.h"
#include "platform/system_calls_win32.h"
#include "platform/text_win32.h"

namespace {

typedef HANDLE(WINAPI* FindFirstWideFunction)(LPCWSTR, LPWIN32_FIND_DATAW);
typedef BOOL(WINAPI* FindNextWideFunction)(HANDLE, LPWIN32_FIND_DATAW);

int64_t SecondsSince1970(const FILETIME& time) {
  int64_t units =
      (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  if (units == 0) return -1;
  int64_t since = units - kUnixEpochInFileTime;
  int64_t seconds = since / kFileTimeUnitsPerSecond;
  if (since % kFileTimeUnitsPerSecond < 0) --seconds;  // down, not to zero
  return seconds;
}

void DescribeFound(DWORD attributes, const FILETIME& written, DWORD sizeLow,
                   FoundEntry* entry) {
  // The attribute word passes through whole, as _findfirst passes it (a
  // plain FILE_ATTRIBUTE_NORMAL reads as 0): 0x10 is a directory, and 0x400
  // (FILE_ATTRIBUTE_REPARSE_POINT) a symbolic link or junction. (Wine marks
  // only links to directories so; a link to a file looks like the file.)
  entry->attributes = attributes == FILE_ATTRIBUTE_NORMAL ? 0 : attributes;
  entry->writeTime = SecondsSince1970(written);
  entry->size = sizeLow;  // modulo 2^32, as ever
}

void AddHex(BoundedText* text, uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  int digits = value > 0xFFFF ? 6 : 4;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    text->Add(kDigits[(value >> shift) & 0xF]);
  }
}

// The ANSI spelling of units wide characters when it gives them back
// exactly; false when it does not or does not fit.
bool SpellInAnsi(const WCHAR* wide, int units, char* ansi, int room,
                 int* length) {
  BOOL usedDefault = FALSE;
  int bytes = WideCharToMultiByte(CP_ACP, 0, wide, units, ansi, room, nullptr,
                                  &usedDefault);
  if (bytes <= 0 || usedDefault) return false;
  WCHAR back[kPathRoom];
  int backUnits = MultiByteToWideChar(CP_ACP, 0, ansi, bytes, back, kPathRoom);
  if (backUnits != units) return false;
  for (int i = 0; i < units; ++i) {
    if (back[i] != wide[i]) return false;
  }
  *length = bytes;
  return true;
}

// The entry's name in the ANSI code page; a character without an exact
// spelling there is written \uXXXX and the entry marked.
void NameFromWide(const WCHAR* wide, FoundEntry* entry) {
  int units = 0;
  while (wide[units]) ++units;
  int length = 0;
  if (SpellInAnsi(wide, units, entry->name, kPathRoom - 1, &length)) {
    entry->name[length] = '\0';
    return;
  }
  entry->attributes |= kFoundNameNotAnsi;
  BoundedText text(entry->name, kPathRoom);
  for (int i = 0; i < units;) {
    // A surrogate pair is one character.
    int take = (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < units &&
                wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
                   ? 2
                   : 1;
    char spelled[8];
    int bytes = 0;
    if (SpellInAnsi(wide + i, take, spelled, sizeof spelled - 1, &bytes)) {
      for (int b = 0; b < bytes; ++b) text.Add(spelled[b]);
    } else {
      uint32_t code = take == 2 ? 0x10000 + ((wide[i] - 0xD800) << 10) +
                                      (wide[i + 1] - 0xDC00)
                                : wide[i];
      text.Add("\\u");
      AddHex(&text, code);
    }
    i += take;
  }
}

// 1 when the wide search ran (0 when it found nothing), -1 when the system
// has none, as on the 9x family.
int CollectWide(const char* pattern, SearchCore* search) {
  FindFirstWideFunction findFirst =
      KernelFunction<FindFirstWideFunction>("FindFirstFileW");
  FindNextWideFunction findNext =
      KernelFunction<FindNextWideFunction>("FindNextFileW");
  if (!findFirst || !findNext) return -1;
  WCHAR widePattern[kPathRoom];
  if (!MultiByteToWideChar(CP_ACP, 0, pattern, -1, widePattern, kPathRoom)) {
    return 0;
  }
  WIN32_FIND_DATAW data;
  HANDLE handle = findFirst(widePattern, &data);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_CALL_NOT_IMPLEMENTED ? -1 : 0;
  }
  int collected = 1;
  do {
    FoundEntry entry;
    DescribeFound(data.dwFileAttributes, data.ftLastWriteTime,
                  data.nFileSizeLow, &entry);
    NameFromWide(data.cFileName, &entry);
    if (!AddSearchEntry(search, entry)) collected = 0;
  } while (collected && findNext(handle, &data));
  FindClose(handle);
  return collected;
}

int CollectAnsi(const char* pattern, SearchCore* search) {
  WIN32_FIND_DATAA data;
  HANDLE handle = FindFirstFileA(pattern, &data);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  int collected = 1;
  do {
    FoundEntry entry;
    DescribeFound(data.dwFileAttributes, data.ftLastWriteTime,
                  data.nFileSizeLow, &entry);
    BoundedText name(entry.name, kPathRoom);
    name.Add(data.cFileName);
    if (!AddSearchEntry(search, entry)) collected = 0;
  } while (collected && FindNextFileA(handle, &data));
  FindClose(handle);
  return collected;
}

}  // namespace

bool RefreshFoundEntry(const char* directory, FoundEntry* entry) {
  // No ANSI call reaches such an entry; the caller is told by the mark.
  if (entry->attributes & kFoundNameNotAnsi) return true;
  char path[kPathRoom];
  BoundedText text(path, sizeof path);
  text.Add(directory);
  text.Add(entry->name);
  if (!text.Fits()) return false;
  // Under Wine a host's name may hold what Windows forbids (q"uote.txt,
  // back\slash.txt): no path reaches it, but the caller must see it to
  // refuse it.
  for (const char* c = entry->name; *c; ++c) {
    if (static_cast<unsigned char>(*c) < 0x20 || *c == '\\' || *c == '/' ||
        *c == ':' || *c == '*' || *c == '?' || *c == '"' || *c == '<' ||
        *c == '>' || *c == '|')
      return true;
  }
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return true;
  // Only an entry that is gone is left out: a host's FIFO under Wine has no
  // attributes but is there.
  DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

SearchHandle FindFirstEntry(const char* pattern, FoundEntry* found) {
  if (!pattern || !found || Length(pattern) >= kPathRoom) return kNoSearch;
  char directory[kPathRoom];
  BoundedText text(directory, sizeof directory);
  for (const char* p = pattern; *p; ++p) {
    if (IsSeparator(*p) || *p == ':') {
      text = BoundedText(directory, sizeof directory);
      for (const char* q = pattern; q <= p; ++q) text.Add(*q);
    }
  }
  SearchCore* search = OpenSearchCore(directory);
  if (!search) return kNoSearch;
  int collected = CollectWide(pattern, search);
  if (collected < 0) collected = CollectAnsi(pattern, search);
  if (!collected) {
    EndSearchCore(search);
    return kNoSearch;
  }
  return StartReporting(search, found);
}
