/*
 * Computes CRC-32 over a block in memory or a whole file, eight bytes a step. Both public
 * functions build the tables first, start from all ones and invert the end result; between those,
 * AddToCrc carries the running value, so a file read in pieces gives the same sum as one block.
 */
#include "installer/checksum.h"

#include "platform/file_io.h"

namespace {

// Eight tables, so that the read-back of every placed file costs a fraction
// of its expansion: the byte-at-a-time loop was a quarter of a whole install.
uint32_t crcTable[8][256];

void MakeCrcTable() {
  // Entry 1 is nonzero once built; entry 0 is 0 even then and could not tell.
  if (crcTable[0][1]) return;
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crcTable[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n) {
    for (int t = 1; t < 8; ++t) {
      uint32_t c = crcTable[t - 1][n];
      // Table t holds a byte's effect after t more zero bytes, which lets eight lookups be
      // combined at once.
      crcTable[t][n] = crcTable[0][c & 0xFF] ^ (c >> 8);
    }
  }
}

uint32_t AddToCrc(uint32_t c, const uint8_t* bytes, uint32_t count) {
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint8_t* b = bytes + i;
    uint32_t low =
        c ^ (b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    c = crcTable[7][low & 0xFF] ^ crcTable[6][(low >> 8) & 0xFF] ^
        crcTable[5][(low >> 16) & 0xFF] ^ crcTable[4][low >> 24] ^
        crcTable[3][b[4]] ^ crcTable[2][b[5]] ^ crcTable[1][b[6]] ^
        crcTable[0][b[7]];
  }
  for (; i < count; ++i) c = crcTable[0][(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c;
}

}  // namespace

uint32_t Crc32Of(const void* bytes, uint32_t count) {
  MakeCrcTable();
  return AddToCrc(0xFFFFFFFFu, static_cast<const uint8_t*>(bytes), count) ^
         0xFFFFFFFFu;
}

int FileChecksum(const char* path, uint64_t* size, uint32_t* crc) {
  MakeCrcTable();
  FileHandle file = OpenFileForReading(path);
  if (file == kNoFile) return 0;
  // Static, so calls share it and must not overlap.
  static uint8_t buffer[32768];
  uint32_t c = 0xFFFFFFFFu, got = 0;
  *size = 0;
  int read;
  while ((read = ReadFromFile(file, buffer, sizeof buffer, &got)) && got) {
    c = AddToCrc(c, buffer, got);
    *size += got;
  }
  CloseFile(file);
  *crc = c ^ 0xFFFFFFFFu;
  // The loop ends on a failed read or at the file's end; read is 0 only for the first.
  return read;
}
