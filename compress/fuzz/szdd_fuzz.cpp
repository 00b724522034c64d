// libFuzzer entry: any bytes, read as a compressed file, must give a clean
// status and never more than the header announces; the same bytes as plain
// data must come back unchanged through the encoder and the decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compress/szdd_decoder.h"
#include "compress/szdd_encoder.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at;
};

int ReadInput(void* context, uint8_t* buffer, uint32_t room, uint32_t* got) {
  Input* in = static_cast<Input*>(context);
  size_t n = in->size - in->at;
  if (n > room) n = room;
  memcpy(buffer, in->data + in->at, n);
  in->at += n;
  *got = static_cast<uint32_t>(n);
  return 1;
}

int Append(void* context, const uint8_t* data, uint32_t size) {
  std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), data, data + size);
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> expanded;
  Input in = {data, size, 0};
  SzddSource source = {&in, ReadInput};
  SzddSink sink = {&expanded, Append};
  SzddHeaderInfo info = {0, 0};
  SzddStatus status = DecodeSzdd(source, sink, &info);
  if (status == SzddStatus::kOk && expanded.size() != info.length) abort();
  if (size >= 14 && expanded.size() > info.length) abort();

  // The encoder's buffers cost more to set up than a decode: round-trip one
  // input in eight, chosen by its first byte.
  if (size == 0 || (data[0] & 7) != 0) return 0;
  std::vector<uint8_t> packed;
  Input plain = {data, size, 0};
  SzddSource plainSource = {&plain, ReadInput};
  SzddSink packedSink = {&packed, Append};
  if (EncodeSzdd(plainSource, packedSink, static_cast<uint32_t>(size), 0,
                 nullptr) != SzddStatus::kOk)
    abort();
  if (packed.size() > 14 + size + (size + 7) / 8) abort();
  std::vector<uint8_t> back;
  Input packedIn = {packed.data(), packed.size(), 0};
  SzddSource packedSource = {&packedIn, ReadInput};
  SzddSink backSink = {&back, Append};
  if (DecodeSzdd(packedSource, backSink, nullptr) != SzddStatus::kOk) abort();
  if (back.size() != size || (size > 0 && memcmp(back.data(), data, size) != 0))
    abort();
  return 0;
}
