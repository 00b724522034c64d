// The uninstall log, "UNINSTAL.LOG" beside "UNINSTAL.EXE" in the target
// folder: a text of CR LF lines, one section per install over this folder,
// oldest first, each the actions of that install in the order they were
// taken:
//   [install]
//   key=<the Uninstall key>        title=<the product's title>
//   folder=<path>                  a folder the install made
//   file=<size>,<crc32>,<path>     a file the install made
//   replaced=<size>,<crc32>,<path> a file that was there, replaced
//   shared=<path>                  a system file whose shared count went up
//   shortcut=<path>                a shortcut the install made
//   progman-group="<group>"        a Program Manager group the install made
//   progman-item="<group>","<title>"  an item it made there
//   ; <text>                       what an uninstall kept, and why
// The uninstaller undoes the newest section, newest line first.
#pragma once

#include <cstdint>

#include "installer/checksum.h"
#include "installer/install_observer.h"
#include "installer/uninstall_line.h"
#include "support/record_array.h"

constexpr char kUninstallProgram[] = "UNINSTAL.EXE";
constexpr char kUninstallLogName[] = "UNINSTAL.LOG";
// Longest key name under ...\CurrentVersion\Uninstall that every Windows
// of the era takes.
constexpr uint32_t kUninstallKeyMax = 63;

// The key a product's title gives: blanks kept, what a key name cannot hold
// ("\" and controls) made "_", at most kUninstallKeyMax characters; "" titles
// give "diskloom product".
void UninstallKeyOf(const char* title, char* key, uint32_t room);

// Reads the log at path into entries (kind UninstallEntry). 1 when read, also
// when there is no log (no entries); 0 and a message when it is damaged or
// cannot be read.
int ReadUninstallLog(const char* path, RecordArray& entries, char* message,
                     uint32_t room);
// The same for a log's text read already; path names it in the message.
int ParseUninstallLog(const char* text, uint32_t size, const char* path,
                      RecordArray& entries, char* message, uint32_t room);
// The log's text of one entry with its CR LF, into line. 0 when too long.
int FormatUninstallLine(const UninstallEntry& entry, char* line,
                        uint32_t room);
