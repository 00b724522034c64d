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
