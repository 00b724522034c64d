// Program Manager's groups and items, through its DDE commands (DDEML,
// service and topic "PROGMAN"), for shells that cannot save a shortcut
// file. Every call is bounded by a time and gives up when no server
// answers. POSIX has no Program Manager: every call fails.
#pragma once

#include <cstdint>

// How long one DDE exchange may take before it counts as failed.
constexpr uint32_t kProgmanTimeoutMs = 5000;

// Sends commands (one or more "[...]") as one execute. 1 when Program
// Manager answered and acknowledged them.
int ProgmanExecute(const char* commands);

// The number of items in group, from Program Manager's answer to a request
// for it. 1 when it answered with a number.
int ProgmanGroupItemCount(const char* group, uint32_t* count);

// 1 when the environment asks to leave out the shell's shortcut files and
// use Program Manager, for the Wine tests: DISKLOOM_TEST_PROGMAN=1, or
// =NAME to talk to the DDE service NAME instead of "PROGMAN".
int ProgmanForced();
