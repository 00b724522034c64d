// For the POSIX files of the platform layer only: a path as the file system
// spells it (ResolvePath), so that the case rule of name_lookup.h holds for
// every call; one that cannot be resolved keeps its letters, with slashes.
#pragma once

#include <string>

#include "platform/name_lookup.h"

// Longer than kPathRoom: the compressor takes any path the host takes.
constexpr uint32_t kHostPathRoom = 4096;

inline std::string Spelled(const char* path) {
  char buffer[kHostPathRoom];
  if (ResolvePath(path ? path : "", buffer, sizeof buffer)) return buffer;
  std::string plain(path ? path : "");
  for (char& c : plain) {
    if (c == '\\') c = '/';
  }
  return plain;
}
