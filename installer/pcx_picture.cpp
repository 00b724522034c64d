/*
 * Turns a run-length encoded PCX file in memory into bottom-up rows of blue, green and red. The
 * header is checked first and yields the sizes; the pixel block is allocated from them, and the
 * decoder checks the header again before it writes. A packed file is first expanded into a
 * temporary block through two memory callbacks and then takes the same path. The picture object
 * takes over the pixel block only once the whole picture was decoded.
 */
#include "installer/pcx_picture.h"

#include "compress/szdd_decoder.h"
#include "platform/memory_blocks.h"

namespace {

constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kPaletteSize = 1 + 768;  // the marker byte and 256 colours
constexpr uint8_t kPaletteMarker = 0x0C;
// A byte with both top bits set starts a run: its low six bits are the count, and the next byte is
// the value.
constexpr uint8_t kRunFlags = 0xC0;
constexpr uint32_t kLongestRun = 63;
// An expanded picture file larger than this is not loaded.
constexpr uint32_t kMaxPackedExpansion = 64u << 20;

uint32_t Word(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8;
}

struct Layout {
  uint32_t planes;
  uint32_t bytesPerLine;  // per plane
  uint32_t dataEnd;       // where the run-length data ends
};

// Writes info and layout only when everything passed, so a caller must not use them after any
// other status.
PcxStatus ReadLayout(const uint8_t* data, uint32_t size, PcxInfo* info,
                     Layout* layout) {
  if (!data || size < kHeaderSize || data[0] != 0x0A) return PcxStatus::kNotPcx;
  uint32_t xMin = Word(data + 4), yMin = Word(data + 6);
  uint32_t xMax = Word(data + 8), yMax = Word(data + 10);
  if (xMax < xMin || yMax < yMin) return PcxStatus::kNotPcx;
  uint32_t bits = data[3], planes = data[65];
  if (data[2] != 1 || bits != 8 || (planes != 1 && planes != 3))
    return PcxStatus::kUnsupported;
  // Both corners belong to the picture: columns 0 to 639 make a width of 640. The checks above
  // keep the subtraction from wrapping.
  uint32_t width = xMax - xMin + 1, height = yMax - yMin + 1;
  if (width > kPcxMaxSide || height > kPcxMaxSide) return PcxStatus::kTooLarge;
  uint32_t bytesPerLine = Word(data + 66);
  if (bytesPerLine < width) return PcxStatus::kNotPcx;

  uint32_t dataEnd = size;
  if (planes == 1) {
    // The palette is found from the end of the file. The size test also keeps dataEnd from falling
    // before the end of the header, which the subtraction below relies on.
    if (size < kHeaderSize + kPaletteSize ||
        data[size - kPaletteSize] != kPaletteMarker)
      return PcxStatus::kNoPalette;
    dataEnd = size - kPaletteSize;
  }
  // A byte of data gives at most half a run of 63: a file too short for the
  // picture it announces is refused before anything is allocated for it.
  uint64_t encoded = static_cast<uint64_t>(planes) * bytesPerLine * height;
  // Twice the decoded bytes over 63, rounded up: 640 x 480 in one plane is 307200 bytes, so at
  // least 9753 bytes of data are needed.
  uint64_t fewestBytes = (2 * encoded + kLongestRun - 1) / kLongestRun;
  if (dataEnd - kHeaderSize < fewestBytes) return PcxStatus::kTruncated;

  info->width = width;
  info->height = height;
  // Rounded up to a multiple of 4: a width of 5 gives 15 bytes, padded to 16. With both sides at
  // most 4096, imageBytes stays near 50 million and fits in 32 bits.
  info->rowBytes = (width * 3 + 3) & ~3u;
  info->imageBytes = info->rowBytes * height;
  layout->planes = planes;
  layout->bytesPerLine = bytesPerLine;
  layout->dataEnd = dataEnd;
  return PcxStatus::kOk;
}

// The run-length data as a stream of bytes. Runs may cross the end of a
// line: some writers let them, and reading them costs nothing.
struct RunReader {
  const uint8_t* data;
  uint32_t at;
  uint32_t end;
  uint32_t runLeft;
  uint8_t value;
};

// The next byte of the decoded stream, or -1 when the data ends first.
int NextDecoded(RunReader* r) {
  // A loop, because a run of 0 leaves nothing to return and the next code has to be read. The
  // bytes 0xC5 0x07 give the value 7 five times; a value of 0xC0 or more can only come from a run,
  // as in 0xC1 0xC8.
  while (r->runLeft == 0) {
    if (r->at >= r->end) return -1;
    uint8_t b = r->data[r->at++];
    if ((b & kRunFlags) != kRunFlags) {
      r->value = b;
      r->runLeft = 1;
    } else {
      if (r->at >= r->end) return -1;
      r->value = r->data[r->at++];
      r->runLeft = b & ~kRunFlags;  // a run of 0 gives nothing
    }
  }
  --r->runLeft;
  return r->value;
}

struct PackedSource {
  const uint8_t* data;
  uint32_t size;
  uint32_t at;
};

// Hands the SZDD decoder the next piece of the packed file. At the end of the data it reports 0
// bytes and still returns 1, since running out is not a failed read.
int ReadMemory(void* context, uint8_t* buffer, uint32_t room, uint32_t* got) {
  PackedSource* in = static_cast<PackedSource*>(context);
  uint32_t n = in->size - in->at;
  if (n > room) n = room;
  for (uint32_t i = 0; i < n; ++i) buffer[i] = in->data[in->at + i];
  in->at += n;
  *got = n;
  return 1;
}

struct ExpandedSink {
  uint8_t* data;
  uint32_t room;
  uint32_t used;
};

int WriteMemory(void* context, const uint8_t* data, uint32_t size) {
  ExpandedSink* out = static_cast<ExpandedSink*>(context);
  // used never exceeds room, so the subtraction cannot wrap. A piece that does not fit is refused
  // whole, so output beyond the length in the header is not written.
  if (size > out->room - out->used) return 0;
  for (uint32_t i = 0; i < size; ++i) out->data[out->used + i] = data[i];
  out->used += size;
  return 1;
}

}  // namespace

const char* DescribePcxStatus(PcxStatus status) {
  switch (status) {
    case PcxStatus::kOk:
      return "the picture was read";
    case PcxStatus::kNotPcx:
      return "not a PCX picture";
    case PcxStatus::kUnsupported:
      return "a kind of PCX picture that is not read (only 8-bit RLE with "
             "a palette and 24-bit RLE are)";
    case PcxStatus::kTooLarge:
      return "the picture is too large";
    case PcxStatus::kNoPalette:
      return "the picture's 256-colour palette is missing";
    case PcxStatus::kTruncated:
      return "the picture data is cut short";
    case PcxStatus::kNoMemory:
      return "not enough memory for the picture";
    case PcxStatus::kNotSzdd:
      return "the packed picture is damaged";
  }
  // Reached only by a value outside the enum. Without a default label, a compiler can point out a
  // status that has no case.
  return "unknown picture status";
}

PcxStatus ReadPcxInfo(const uint8_t* data, uint32_t size, PcxInfo* info) {
  Layout layout;
  return ReadLayout(data, size, info, &layout);
}

// The header is read again instead of trusting the figures passed in. When the data ends early,
// the rows decoded so far stay in pixels, so the caller has to discard them.
PcxStatus DecodePcx(const uint8_t* data, uint32_t size, const PcxInfo& given,
                    uint8_t* pixels, uint32_t room) {
  PcxInfo info;
  Layout layout;
  PcxStatus status = ReadLayout(data, size, &info, &layout);
  if (status != PcxStatus::kOk) return status;
  // The caller's figures must be the file's own, or room may not cover it.
  if (given.width != info.width || given.height != info.height ||
      given.rowBytes != info.rowBytes || given.imageBytes != info.imageBytes ||
      !pixels || room < info.imageBytes)
    return PcxStatus::kNoMemory;

  const uint8_t* palette = data + layout.dataEnd + 1;
  // One reader serves the whole picture, because a run may go on into the next plane or line.
  RunReader reader = {data, kHeaderSize, layout.dataEnd, 0, 0};
  for (uint32_t y = 0; y < info.height; ++y) {
    // The file's first line goes to the last row: with a height of 3, y = 0 fills row 2.
    uint8_t* row = pixels + (info.height - 1 - y) * info.rowBytes;
    for (uint32_t i = info.width * 3; i < info.rowBytes; ++i) row[i] = 0;
    for (uint32_t plane = 0; plane < layout.planes; ++plane) {
      for (uint32_t x = 0; x < layout.bytesPerLine; ++x) {
        // Read for the padding columns too, or the stream would fall out of step with the lines.
        int value = NextDecoded(&reader);
        if (value < 0) return PcxStatus::kTruncated;
        if (x >= info.width) continue;  // the padding of a line
        uint8_t* pixel = row + x * 3;
        if (layout.planes == 1) {
          // The palette stores red, green, blue; the output wants blue first.
          const uint8_t* colour = palette + value * 3;
          pixel[0] = colour[2];
          pixel[1] = colour[1];
          pixel[2] = colour[0];
        } else {
          pixel[2 - plane] = static_cast<uint8_t>(value);  // red plane first
        }
      }
    }
  }
  return PcxStatus::kOk;
}

PcxPicture::~PcxPicture() { Clear(); }

void PcxPicture::Clear() {
  if (pixels) HeapRelease(pixels);
  pixels = nullptr;
  info = {0, 0, 0, 0};
}

// The old picture is released first, so data must not point into this object's own pixels.
PcxStatus PcxPicture::Read(const uint8_t* data, uint32_t size) {
  Clear();
  PcxInfo found;
  PcxStatus status = ReadPcxInfo(data, size, &found);
  if (status != PcxStatus::kOk) return status;
  uint8_t* memory = static_cast<uint8_t*>(HeapAllocate(found.imageBytes));
  if (!memory) return PcxStatus::kNoMemory;
  status = DecodePcx(data, size, found, memory, found.imageBytes);
  if (status != PcxStatus::kOk) {
    HeapRelease(memory);
    return status;
  }
  // Both members are set only now, so info never describes pixels that are not there.
  info = found;
  pixels = memory;
  return PcxStatus::kOk;
}

PcxStatus PcxPicture::ReadPacked(const uint8_t* data, uint32_t size) {
  Clear();
  if (!data || size < kSzddHeaderSize) return PcxStatus::kNotSzdd;
  for (uint32_t i = 0; i < sizeof kSzddSignature; ++i) {
    if (data[i] != kSzddSignature[i]) return PcxStatus::kNotSzdd;
  }
  uint32_t length = data[kSzddLengthOffset] |
                    static_cast<uint32_t>(data[kSzddLengthOffset + 1]) << 8 |
                    static_cast<uint32_t>(data[kSzddLengthOffset + 2]) << 16 |
                    static_cast<uint32_t>(data[kSzddLengthOffset + 3]) << 24;
  if (length > kMaxPackedExpansion) return PcxStatus::kTooLarge;
  // Each compressed byte gives fewer than nine: a header that promises more
  // is damaged, and nothing is allocated for it.
  if (length > (static_cast<uint64_t>(size) - kSzddHeaderSize) * 9 + 18)
    return PcxStatus::kNotSzdd;
  if (length < kHeaderSize) return PcxStatus::kNotPcx;
  uint8_t* expanded = static_cast<uint8_t*>(HeapAllocate(length));
  if (!expanded) return PcxStatus::kNoMemory;
  // Starts at 0, with the SZDD header included: the checks above only looked at it.
  PackedSource in = {data, size, 0};
  ExpandedSink out = {expanded, length, 0};
  SzddSource source = {&in, ReadMemory};
  SzddSink sink = {&out, WriteMemory};
  SzddStatus unpacked = DecodeSzdd(source, sink, nullptr);
  // Covers the other ways to fail: a decoder error, or fewer bytes than the header announced.
  PcxStatus status = PcxStatus::kNotSzdd;
  if (unpacked == SzddStatus::kNoMemory) status = PcxStatus::kNoMemory;
  if (unpacked == SzddStatus::kOk && out.used == length)
    status = Read(expanded, length);
  // Read decoded into a block of its own, so the expanded file is no longer needed, whatever the
  // status.
  HeapRelease(expanded);
  return status;
}
