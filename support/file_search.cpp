#include "support/file_search.h"

#include <cstring>

#include "platform/calendar_time.h"

FileSearch::FileSearch() : handle_(kNoSearch) {}

FileSearch::~FileSearch() {
  if (handle_ != kNoSearch) CloseSearch(handle_);
}

int FileSearch::FindFirst(const char* pattern, FileEntry* entry) {
  // A second FindFirst would otherwise leave the first search open for good.
  if (handle_ != kNoSearch) CloseSearch(handle_);
  FoundEntry found;
  handle_ = FindFirstEntry(pattern, &found);
  if (handle_ == kNoSearch) return -1;
  FillFileEntry(entry, found);
  return 0;
}

int FileSearch::FindNext(FileEntry* entry) {
  FoundEntry found;
  if (handle_ == kNoSearch || FindNextEntry(handle_, &found) != 0) return -1;
  FillFileEntry(entry, found);
  return 0;
}

uint32_t FileSizeOf(const char* path) {
  FileSearch search;
  FileEntry entry;
  if (search.FindFirst(path, &entry) != 0) return 0;
  return entry.size;
}

void FillFileEntry(FileEntry* entry, const FoundEntry& found) {
  std::memset(entry, 0, sizeof *entry);
  const void* end = std::memchr(found.name, '\0', kPathRoom - 1);
  size_t length =
      end ? static_cast<const char*>(end) - found.name : kPathRoom - 1;
  std::memcpy(entry->name, found.name, length);
  entry->size = found.size;
  // Only the directory bit is carried over; a link is flagged on its own.
  if (found.attributes & kFoundDirectory) {
    entry->attributes = kDirectoryAttribute;
  }
  entry->link = (found.attributes & kFoundLink) ? 1 : 0;
  entry->nameNotAnsi = (found.attributes & kFoundNameNotAnsi) ? 1 : 0;
  int64_t writeTime = found.writeTime == -1 ? 0 : found.writeTime;
  CalendarTime calendar;
  // A time the host cannot convert leaves both words 0.
  if (LocalCalendarTime(writeTime, &calendar)) {
    PackDosDateTime(&entry->dosDate, &entry->dosTime, calendar.year,
                    calendar.month, calendar.day, calendar.hour,
                    calendar.minute, calendar.second);
  }
}

void PackDosDateTime(uint16_t* date, uint16_t* time, int year, int month,
                     int day, int hour, int minute, int second) {
  // Unsigned arithmetic: years before 1980 wrap modulo 128 in the 16-bit
  // store, as the DOS record always did.
  uint32_t years = static_cast<uint32_t>(year - 1980);
  *date = static_cast<uint16_t>(years << 9 | static_cast<uint32_t>(month) << 5 |
                                static_cast<uint32_t>(day));
  *time = static_cast<uint16_t>(static_cast<uint32_t>(hour) << 11 |
                                static_cast<uint32_t>(minute) << 5 |
                                static_cast<uint32_t>(second / 2));
}
