// The SZDD reader: strict about the header and the announced length, safe on
// any input.
#pragma once

#include <cstdint>

#include "compress/szdd_format.h"

struct SzddHeaderInfo {
  uint32_t length;   // header bytes 10-13
  uint8_t nameChar;  // header byte 9
};

// Expands source into sink. Everything but kOk means the input is unusable;
// whatever was already written to sink must then be thrown away. info, which
// may be null, is filled once the header has been read.
SzddStatus DecodeSzdd(const SzddSource& source, const SzddSink& sink,
                      SzddHeaderInfo* info);
