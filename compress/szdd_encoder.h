// The SZDD writer: the smallest output the format allows, streamed in
// bounded memory.
#pragma once

#include <cstdint>

#include "compress/szdd_format.h"

struct SzddEncodeStats {
  uint64_t inputBytes;
  uint64_t outputBytes;  // header included
  // Times the parse had to be cut before the candidate paths met; each may
  // cost a few bits against the exact optimum. Zero on all real data seen.
  uint32_t forcedCuts;
};

// Reads exactly `length` bytes from source and writes the header and the
// data to sink. `nameChar` goes into header byte 9 (0: not recorded).
// kLengthChanged when the source ends early or gives more than `length`.
// stats may be null.
SzddStatus EncodeSzdd(const SzddSource& source, const SzddSink& sink,
                      uint32_t length, uint8_t nameChar,
                      SzddEncodeStats* stats);

// The same with the streaming bounds made smaller, for tests of the forced
// cut: a decided prefix is looked for every checkEvery positions (a power of
// two from 32 to 4096), and the parse is cut when pendingMost positions (a
// multiple of checkEvery, at most 131072) are undecided. EncodeSzdd uses 4096
// and 131072.
SzddStatus EncodeSzddWithBounds(const SzddSource& source, const SzddSink& sink,
                                uint32_t length, uint8_t nameChar,
                                uint32_t checkEvery, uint32_t pendingMost,
                                SzddEncodeStats* stats);
