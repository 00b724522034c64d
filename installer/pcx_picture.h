// The PCX reader for the installer's background pictures: 8-bit pictures
// with their 256-colour palette and 24-bit pictures (three planes), both run-
// length encoded. Anything else, and any damage, is refused with a status;
// the reader never reads outside the bytes it is given.
#pragma once

#include <cstdint>

enum class PcxStatus {
  kOk,
  kNotPcx,       // shorter than a header, or not a PCX header
  kUnsupported,  // a PCX kind that is not read: not RLE, or fewer colours
  kTooLarge,     // wider or higher than kPcxMaxSide
  kNoPalette,    // an 8-bit picture without its 256-colour palette
  kTruncated,    // the data ends before the last line is complete
  kNoMemory,
  kNotSzdd,  // a packed picture that does not expand
};

// A short English text for a status, e.g. "the picture data is cut short".
const char* DescribePcxStatus(PcxStatus status);

// Pictures larger than this on either side are refused.
constexpr uint32_t kPcxMaxSide = 4096;

struct PcxInfo {
  uint32_t width;
  uint32_t height;
  uint32_t rowBytes;    // bytes of one output row, a multiple of 4
  uint32_t imageBytes;  // rowBytes * height
};

// Checks the header and whether the file could hold the whole picture, and
// fills info. Nothing is allocated: a header that promises more pixels than
// the data could encode is refused here.
PcxStatus ReadPcxInfo(const uint8_t* data, uint32_t size, PcxInfo* info);

// Decodes the picture into pixels (room >= info.imageBytes) in the layout of
// a 24-bit device-independent bitmap, so that it can be drawn as it is: the
// bottom row first, each row blue, green, red per pixel and padded with
// zeros to rowBytes. Whatever the status, no byte past room is touched.
PcxStatus DecodePcx(const uint8_t* data, uint32_t size, const PcxInfo& info,
                    uint8_t* pixels, uint32_t room);

// A decoded picture in heap memory, released with the object.
class PcxPicture {
 public:
  PcxPicture() = default;
  ~PcxPicture();
  PcxPicture(const PcxPicture&) = delete;
  PcxPicture& operator=(const PcxPicture&) = delete;

  // Reads a PCX file held in memory; on failure the picture is empty.
  PcxStatus Read(const uint8_t* data, uint32_t size);
  // Reads a PCX file compressed in the SZDD format, as the disks carry it.
  PcxStatus ReadPacked(const uint8_t* data, uint32_t size);
  void Clear();

  PcxInfo info = {0, 0, 0, 0};
  uint8_t* pixels = nullptr;  // null while empty
};
