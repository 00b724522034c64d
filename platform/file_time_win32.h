// For the Windows files of the platform layer only: the system's file time
// (100 ns units since 1601) against the seconds since 1970 of this layer.
#pragma once

#include <cstdint>

// Seconds from 1601-01-01 (the file time's start) to 1970-01-01.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000LL;
constexpr int64_t kFileTimeUnitsPerSecond = 10000000;
