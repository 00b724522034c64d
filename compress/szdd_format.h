// The SZDD format that the target machine's LZ API (LZOpenFile, LZCopy,
// expand.exe) reads, and the small stream interface that its encoder and
// decoder work on.
//
// Header, 14 bytes, little-endian:
//   offset 0, 8 bytes: signature 53 5A 44 44 88 F0 27 33 ("SZDD" and four
//                      fixed bytes)
//   offset 8, 1 byte:  compression mode, 0x41 ('A'), the only mode
//   offset 9, 1 byte:  last character of the original file name, for tools
//                      that store files under a name ending in '_'; 0 when
//                      not recorded
//   offset 10, 4 bytes: length of the uncompressed data, unsigned 32-bit
// The compressed data follows at offset 14 and runs to the end of the file.
//
// Data: LZSS over a 4096-byte ring that starts filled with spaces, with the
// write position at 4096 - 16. Groups of one control byte (bits read lowest
// first; 1 = literal byte, 0 = match) and up to eight items. A match is two
// bytes b0 b1: ring position b0 | (b1 & 0xF0) << 4, length (b1 & 0x0F) + 3.
// Bytes are copied one at a time, so a match may overlap its own output.
#pragma once

#include <cstdint>

constexpr uint32_t kSzddHeaderSize = 14;
constexpr uint8_t kSzddSignature[8] = {0x53, 0x5A, 0x44, 0x44,
                                       0x88, 0xF0, 0x27, 0x33};
constexpr uint8_t kSzddModeA = 0x41;
constexpr uint32_t kSzddModeOffset = 8;
constexpr uint32_t kSzddNameCharOffset = 9;
constexpr uint32_t kSzddLengthOffset = 10;

constexpr uint32_t kSzddRingSize = 4096;
constexpr uint32_t kSzddRingStart = kSzddRingSize - 16;
constexpr uint8_t kSzddRingFill = 0x20;
constexpr uint32_t kSzddMinMatch = 3;
constexpr uint32_t kSzddMaxMatch = 18;

// Where bytes come from: read fills up to room bytes and sets *got; *got == 0
// means the end of the data. Returns 1, or 0 on a read error.
struct SzddSource {
  void* context;
  int (*read)(void* context, uint8_t* buffer, uint32_t room, uint32_t* got);
};

// Where bytes go: returns 1 when all size bytes were written, 0 on error.
struct SzddSink {
  void* context;
  int (*write)(void* context, const uint8_t* data, uint32_t size);
};

enum class SzddStatus {
  kOk,
  kReadError,
  kWriteError,
  kNoMemory,
  // Encoder: the source gave more or fewer bytes than the length announced.
  kLengthChanged,
  // Decoder: what makes a compressed file unusable.
  kNotSzdd,         // too short for a header, or a wrong signature
  kUnknownMode,     // a mode other than 'A'
  kTruncatedMatch,  // the data ends inside a match
  kTooMuchData,     // the data gives more bytes than the header says
  kTooLittleData,   // the data gives fewer bytes than the header says
};

// A short English text for a status, e.g. "not an SZDD compressed file".
const char* DescribeSzddStatus(SzddStatus status);
