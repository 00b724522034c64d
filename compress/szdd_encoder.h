// The SZDD writer: the smallest output the format allows, streamed in
// bounded memory, on one thread or several with the same bytes.
#pragma once

#include <cstdint>

#include "compress/szdd_format.h"

struct SzddEncodeStats {
  uint64_t inputBytes;
  uint64_t outputBytes;  // header included
  // Times the parse had to be cut before the candidate paths met; each may
  // cost a few bits against the exact optimum. Zero on all real data seen.
  uint32_t forcedCuts;
  // Threads that found matches beside the caller's (0: all on its own).
  uint32_t helperThreads;
};

// Reads exactly `length` bytes from source and writes the header and the
// data to sink, on the caller's thread alone. `nameChar` goes into header
// byte 9 (0: not recorded). kLengthChanged when the source ends early or
// gives more than `length`. stats may be null.
SzddStatus EncodeSzdd(const SzddSource& source, const SzddSink& sink,
                      uint32_t length, uint8_t nameChar,
                      SzddEncodeStats* stats);

struct SzddEncodeOptions {
  // Threads that find matches; 1 runs everything on the caller's thread.
  // The output is the same for every count.
  uint32_t threads = 1;
  // Positions each thread matches at a time; 0 chooses from the length and
  // the threads, and then an input too small to share runs on one thread.
  uint32_t blockSize = 0;
  // Streaming bounds, for tests of the forced cut: a decided prefix is looked
  // for every checkEvery positions (a power of two from 32 to 4096), and the
  // parse is cut when pendingMost positions (a multiple of checkEvery, at
  // most 131072) are undecided.
  uint32_t checkEvery = 4096;
  uint32_t pendingMost = 1 << 17;
};

SzddStatus EncodeSzddWithOptions(const SzddSource& source, const SzddSink& sink,
                                 uint32_t length, uint8_t nameChar,
                                 const SzddEncodeOptions& options,
                                 SzddEncodeStats* stats);

// EncodeSzdd with the streaming bounds made smaller (see SzddEncodeOptions).
SzddStatus EncodeSzddWithBounds(const SzddSource& source, const SzddSink& sink,
                                uint32_t length, uint8_t nameChar,
                                uint32_t checkEvery, uint32_t pendingMost,
                                SzddEncodeStats* stats);
