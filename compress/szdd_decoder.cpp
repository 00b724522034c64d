/*
 * Expands a compressed stream in one pass. NextByte refills the input buffer from the source,
 * DecodeSzdd checks the header and turns each item into calls of Put, and Put feeds both the ring
 * that later matches copy from and the output buffer that Flush hands to the sink. All state sits
 * in one Decoder that lives for a single call. A failure ends the loops through the status, except
 * a read error, which first looks like the end of the data.
 */
#include "compress/szdd_decoder.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kChunk = 1 << 16;

// Over 128 KiB with its two buffers, so it is allocated on the heap rather than the stack.
struct Decoder {
  const SzddSource* source;
  const SzddSink* sink;
  uint8_t input[kChunk];
  uint32_t inputAt = 0;
  uint32_t inputEnd = 0;
  // Stays set, so the source is not read again after its end or an error.
  bool atEnd = false;
  bool readFailed = false;
  uint8_t ring[kSzddRingSize];
  uint32_t ringAt = kSzddRingStart;
  uint8_t output[kChunk];
  uint32_t outputUsed = 0;
  uint32_t left = 0;  // bytes the header still promises
};

// The next input byte, or -1 at the end of the data (or on a read error,
// which readFailed then tells apart).
int NextByte(Decoder* d) {
  if (d->inputAt == d->inputEnd) {
    if (d->atEnd) return -1;
    uint32_t got = 0;
    if (!d->source->read(d->source->context, d->input, kChunk, &got)) {
      d->readFailed = true;
      d->atEnd = true;
      return -1;
    }
    if (got == 0) {
      d->atEnd = true;
      return -1;
    }
    d->inputAt = 0;
    d->inputEnd = got;
  }
  return d->input[d->inputAt++];
}

// Empties the buffer even when the write fails, so a false result must end the decoding.
bool Flush(Decoder* d) {
  if (d->outputUsed == 0) return true;
  bool ok = d->sink->write(d->sink->context, d->output, d->outputUsed) != 0;
  d->outputUsed = 0;
  return ok;
}

// Outputs one byte and stores it in the ring.
SzddStatus Put(Decoder* d, uint8_t value) {
  // Checked before anything is stored, so the output cannot exceed the announced length.
  if (d->left == 0) return SzddStatus::kTooMuchData;
  --d->left;
  d->ring[d->ringAt] = value;
  d->ringAt = (d->ringAt + 1) & (kSzddRingSize - 1);
  d->output[d->outputUsed++] = value;
  // Flushing as soon as the buffer is full leaves room for the next call's byte.
  if (d->outputUsed == kChunk && !Flush(d)) return SzddStatus::kWriteError;
  return SzddStatus::kOk;
}

}  // namespace

SzddStatus DecodeSzdd(const SzddSource& source, const SzddSink& sink,
                      SzddHeaderInfo* info) {
  Decoder* d = new (std::nothrow) Decoder;
  if (d == nullptr) return SzddStatus::kNoMemory;
  d->source = &source;
  d->sink = &sink;
  memset(d->ring, kSzddRingFill, sizeof d->ring);

  SzddStatus status = SzddStatus::kOk;
  uint8_t header[kSzddHeaderSize];
  for (uint32_t i = 0; i < kSzddHeaderSize && status == SzddStatus::kOk; ++i) {
    int b = NextByte(d);
    if (b < 0) status = SzddStatus::kNotSzdd;
    header[i] = static_cast<uint8_t>(b);
  }
  if (status == SzddStatus::kOk &&
      memcmp(header, kSzddSignature, sizeof kSzddSignature) != 0)
    status = SzddStatus::kNotSzdd;
  if (status == SzddStatus::kOk && header[kSzddModeOffset] != kSzddModeA)
    status = SzddStatus::kUnknownMode;
  if (status == SzddStatus::kOk) {
    const uint8_t* l = header + kSzddLengthOffset;
    // The top byte is widened before the shift because 0x80 << 24 does not fit an int.
    d->left = l[0] | l[1] << 8 | l[2] << 16 | static_cast<uint32_t>(l[3]) << 24;
    if (info != nullptr) {
      info->length = d->left;
      info->nameChar = header[kSzddNameCharOffset];
    }
  }

  // Each group: a control byte, then up to eight items; the data may end
  // after any whole item.
  while (status == SzddStatus::kOk) {
    int control = NextByte(d);
    if (control < 0) break;
    for (int bit = 0; bit < 8 && status == SzddStatus::kOk; ++bit) {
      int b0 = NextByte(d);
      // Leaves only this group; the next control read gets -1 again and ends the outer loop.
      if (b0 < 0) break;
      if (control & (1 << bit)) {
        status = Put(d, static_cast<uint8_t>(b0));
        continue;
      }
      int b1 = NextByte(d);
      if (b1 < 0) {
        status = SzddStatus::kTruncatedMatch;
        break;
      }
      // For example, F0 F5 gives position 0xFF0 (4080, where the first output byte was stored) and
      // count 5 + 3 = 8.
      uint32_t position =
          static_cast<uint32_t>(b0) | (static_cast<uint32_t>(b1) & 0xF0) << 4;
      uint32_t count = (static_cast<uint32_t>(b1) & 0x0F) + kSzddMinMatch;
      // Byte by byte: a match that overlaps its own output repeats it.
      for (uint32_t j = 0; j < count && status == SzddStatus::kOk; ++j)
        status = Put(d, d->ring[(position + j) & (kSzddRingSize - 1)]);
    }
  }
  // Replaces any earlier status, since a failed read would otherwise pass for a short header or a
  // cut match.
  if (d->readFailed) status = SzddStatus::kReadError;
  if (status == SzddStatus::kOk && !Flush(d)) status = SzddStatus::kWriteError;
  if (status == SzddStatus::kOk && d->left != 0)
    status = SzddStatus::kTooLittleData;
  delete d;
  return status;
}

const char* DescribeSzddStatus(SzddStatus status) {
  switch (status) {
    case SzddStatus::kOk:
      return "no error";
    case SzddStatus::kReadError:
      return "read error";
    case SzddStatus::kWriteError:
      return "write error";
    case SzddStatus::kNoMemory:
      return "out of memory";
    case SzddStatus::kLengthChanged:
      return "the file changed while it was read";
    case SzddStatus::kNotSzdd:
      return "not an SZDD compressed file";
    case SzddStatus::kUnknownMode:
      return "unknown compression mode (damaged file)";
    case SzddStatus::kTruncatedMatch:
      return "compressed data ends inside a match (damaged file)";
    case SzddStatus::kTooMuchData:
      return "more data than the header announces (damaged file)";
    case SzddStatus::kTooLittleData:
      return "less data than the header announces (damaged file)";
  }
  return "unknown error";
}
