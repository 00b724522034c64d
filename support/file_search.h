// A directory search that reports each entry as a DOS-style record.
#pragma once

#include <cstdint>

#include "platform/directory_search.h"
#include "platform/path_room.h"

constexpr uint32_t kDirectoryAttribute = 0x10;

struct FileEntry {
  uint32_t attributes;   // kDirectoryAttribute for a directory, else 0
  uint16_t dosTime;      // hour << 11 | minute << 5 | second / 2, local time
  uint16_t dosDate;      // (year - 1980) << 9 | month << 5 | day, local time
  uint32_t size;         // bytes
  char name[kPathRoom];  // the entry's own name
  uint8_t link;          // 1 for a symbolic link or junction: delete it as a
                         // link, never what it points to
  uint8_t nameNotAnsi;   // 1 on Windows for a name the ANSI code page cannot
                         // spell: no file call reaches the entry, and name
                         // shows each missing character as \uXXXX
};

class FileSearch {
 public:
  FileSearch();
  ~FileSearch();
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  // 0 when an entry was found and stored, -1 when there is none (the entry is
  // then untouched). Call FindFirst once per FileSearch.
  int FindFirst(const char* pattern, FileEntry* entry);
  int FindNext(FileEntry* entry);

 private:
  SearchHandle handle_;
};

// Size of the first match of a path or pattern; 0 when nothing matches.
uint32_t FileSizeOf(const char* path);

void FillFileEntry(FileEntry* entry, const FoundEntry& found);
void PackDosDateTime(uint16_t* date, uint16_t* time, int year, int month,
                     int day, int hour, int minute, int second);
