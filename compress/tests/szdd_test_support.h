// What the compress tests share: the codec on memory buffers, the inputs of
// the round-trip table, and a deliberately plain reference for the smallest
// possible size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compress/szdd_format.h"

typedef std::vector<uint8_t> Bytes;

// A source that reads a buffer, at most `chunk` bytes a time (0: no bound),
// and a sink that appends to a Bytes.
struct BufferSource {
  const Bytes* data;
  size_t at;
  uint32_t chunk;
};
int ReadMemory(void* context, uint8_t* buffer, uint32_t room, uint32_t* got);
int WriteMemory(void* context, const uint8_t* data, uint32_t size);

// Encodes or decodes a whole buffer. `chunk` bounds every read from the
// source (0: no bound), to exercise the stream handling.
SzddStatus EncodeBytes(const Bytes& input, Bytes* output, uint32_t chunk = 0);
SzddStatus DecodeBytes(const Bytes& input, Bytes* output, uint32_t chunk = 0);

struct NamedInput {
  std::string name;
  Bytes data;
};
// The round-trip table: empty, one byte, spaces, runs, patterns at the ring
// size, random bytes, text, a real executable, a file of several MB. With
// `small` only the inputs the slow reference can take.
std::vector<NamedInput> TableInputs(bool small);

// The smallest SZDD file for the data: longest match at every position by
// trying every distance, then the shortest path from the end.
uint64_t ReferenceSmallestSize(const Bytes& data);

Bytes ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const Bytes& data);
Bytes RandomBytes(size_t size, uint32_t seed);
