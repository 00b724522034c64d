// libFuzzer entry: any bytes, read as a PCX picture and as a packed one, must
// give a clean status, and a picture only with the figures its header gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "installer/pcx_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint32_t length = static_cast<uint32_t>(size);
  PcxPicture picture;
  PcxStatus status = picture.Read(data, length);
  if ((status == PcxStatus::kOk) != (picture.pixels != nullptr)) abort();
  if (status == PcxStatus::kOk) {
    const PcxInfo& info = picture.info;
    if (info.width == 0 || info.width > kPcxMaxSide || info.height == 0 ||
        info.height > kPcxMaxSide || info.rowBytes % 4 != 0 ||
        info.rowBytes < info.width * 3 ||
        info.imageBytes != info.rowBytes * info.height)
      abort();
    // The whole image lies inside the allocation (the sanitizer checks the
    // last byte), and the padding of each row is zero.
    if (picture.pixels[info.imageBytes - 1] == 0 && info.rowBytes == 0) abort();
    for (uint32_t y = 0; y < info.height; ++y) {
      const uint8_t* row = picture.pixels + y * info.rowBytes;
      for (uint32_t i = info.width * 3; i < info.rowBytes; ++i)
        if (row[i] != 0) abort();
    }
  }
  status = picture.ReadPacked(data, length);
  if ((status == PcxStatus::kOk) != (picture.pixels != nullptr)) abort();
  return 0;
}
