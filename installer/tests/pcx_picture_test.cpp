// The PCX reader: pictures written by ImageMagick compared with its own
// decoding, pictures written here in every layout the reader takes, and a
// table of damaged and unsupported files, each refused without a read or a
// write outside its buffers (the sanitizer build checks that).
#include "installer/pcx_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compress/tests/szdd_test_support.h"
#include "platform/memory_blocks.h"
#include "platform/name_lookup.h"

namespace {

std::string DataPath(const char* name) {
  return std::string(PCX_TEST_DATA) + kPathSeparator + name;
}

// A header for a picture of width x height with `planes` planes of 8 bits.
Bytes Header(uint32_t width, uint32_t height, uint8_t planes,
             uint32_t bytesPerLine) {
  // All fields not set below stay zero, the left and top edges at offsets 4 to 7 among them, so
  // the picture starts at (0, 0).
  Bytes h(128, 0);
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = 1;
  h[3] = 8;
  // The header holds the last column and row, not the counts, low byte first. A width of 700 is
  // stored as 699, which is 0x02BB: 0xBB here and 0x02 in the next byte.
  h[8] = static_cast<uint8_t>(width - 1);
  h[9] = static_cast<uint8_t>((width - 1) >> 8);
  h[10] = static_cast<uint8_t>(height - 1);
  h[11] = static_cast<uint8_t>((height - 1) >> 8);
  h[65] = planes;
  h[66] = static_cast<uint8_t>(bytesPerLine);
  h[67] = static_cast<uint8_t>(bytesPerLine >> 8);
  return h;
}

// Run-length codes `stream` in pieces of `piece` bytes (a line, or the whole
// stream so that runs cross the line ends).
void AppendRuns(const Bytes& stream, size_t piece, Bytes* out) {
  // A run ends with its piece at the latest, because the inner loop starts afresh at each one. An
  // empty stream adds nothing.
  for (size_t start = 0; start < stream.size(); start += piece) {
    size_t end = std::min(stream.size(), start + piece);
    for (size_t i = start; i < end;) {
      // A run stops at 63, the most that fits in the six low bits of a count byte; longer
      // stretches become several runs.
      size_t run = 1;
      while (i + run < end && run < 63 && stream[i + run] == stream[i]) ++run;
      // A byte of 0xC0 or more would be read as a count, so it gets a count even when it stands
      // alone: 0xC5 becomes 0xC1 0xC5, while a single 0x32 is written as it is.
      if (run > 1 || stream[i] >= 0xC0)
        out->push_back(static_cast<uint8_t>(0xC0 | run));
      out->push_back(stream[i]);
      i += run;
    }
  }
}

// The colour a test picture has at (x, y): one of a few, so that runs occur.
uint8_t Shade(uint32_t x, uint32_t y, uint32_t channel) {
  // Dividing x by 3 gives three equal neighbours. At x 4, y 1, channel 2 the sum is 50 + 70 + 180
  // = 300, which wraps to 44.
  return static_cast<uint8_t>(((x / 3) * 50 + y * 70 + channel * 90) & 0xFF);
}

// A file and the pixels it must decode to, both built from Shade and without the reader, so that a
// mistake in the reader cannot hide in the expected result.
struct Made {
  Bytes file;
  Bytes rgb;  // the expected pixels, top row first, red green blue
};

// A 24-bit picture, or an 8-bit one whose palette maps index i to
// (i, 255 - i, i / 2) and whose pixel is the red shade.
Made MakePicture(uint32_t width, uint32_t height, bool eightBit,
                 uint32_t padding, bool runsCrossLines) {
  uint8_t planes = eightBit ? 1 : 3;
  uint32_t bytesPerLine = width + padding;
  Made m;
  m.file = Header(width, height, planes, bytesPerLine);
  Bytes stream;
  for (uint32_t y = 0; y < height; ++y) {
    // Each row is stored as whole lines, one for each plane: all its reds, then all its greens,
    // then all its blues. The padding byte 0x77 is not zero, so a reader that took padding for
    // pixels would be noticed.
    for (uint32_t plane = 0; plane < planes; ++plane) {
      for (uint32_t x = 0; x < bytesPerLine; ++x)
        stream.push_back(x < width ? Shade(x, y, plane) : 0x77);
    }
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t r = Shade(x, y, 0);
      // The expected colour follows the palette written at the end of the file: index 100 must
      // come out as (100, 155, 50).
      if (eightBit) {
        m.rgb.insert(m.rgb.end(), {r, static_cast<uint8_t>(255 - r),
                                   static_cast<uint8_t>(r / 2)});
      } else {
        m.rgb.insert(m.rgb.end(), {r, Shade(x, y, 1), Shade(x, y, 2)});
      }
    }
  }
  AppendRuns(stream, runsCrossLines ? stream.size() : bytesPerLine, &m.file);
  // The palette takes the last 769 bytes of the file, the marker 0x0C and 256 entries of three
  // bytes. The damaged cases further down count back from the end by that figure.
  if (eightBit) {
    m.file.push_back(0x0C);
    for (int i = 0; i < 256; ++i)
      m.file.insert(m.file.end(),
                    {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                     static_cast<uint8_t>(i / 2)});
  }
  return m;
}

// The decoded picture back as top-row-first RGB, the padding of each row
// checked to be zero.
Bytes TopDownRgb(const PcxPicture& picture) {
  Bytes rgb;
  const PcxInfo& info = picture.info;
  // The decoded rows lie bottom row first, so the walk goes from the last row in memory to the
  // first. The test comes before the decrement, which lets the unsigned y handle row 0 and then
  // stop. Within a row the bytes are blue, green, red, and are swapped here.
  for (uint32_t y = info.height; y-- > 0;) {
    const uint8_t* row = picture.pixels + y * info.rowBytes;
    for (uint32_t x = 0; x < info.width; ++x)
      rgb.insert(rgb.end(), {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]});
    // A row of 7 pixels has 21 bytes of colour in 24, so bytes 21 to 23 are checked. When the
    // width times 3 is already a multiple of 4, this loop does nothing.
    for (uint32_t i = info.width * 3; i < info.rowBytes; ++i)
      EXPECT_EQ(row[i], 0) << "padding of row " << y;
  }
  return rgb;
}

TEST(PcxPicture, ReadsWhatImageMagickWrote) {
  for (const char* name : {"plasma-24bit", "plasma-8bit"}) {
    SCOPED_TRACE(name);
    Bytes file = ReadWholeFile(DataPath((std::string(name) + ".pcx").c_str()));
    Bytes expected =
        ReadWholeFile(DataPath((std::string(name) + ".rgb").c_str()));
    ASSERT_FALSE(file.empty());
    PcxPicture picture;
    // ASSERT and not EXPECT, since TopDownRgb reads through picture.pixels, which is null after a
    // refused read.
    ASSERT_EQ(picture.Read(file.data(), static_cast<uint32_t>(file.size())),
              PcxStatus::kOk);
    // The .rgb file has no header, only three bytes for each pixel, so its size alone confirms the
    // dimensions before the colours are compared.
    EXPECT_EQ(picture.info.width * picture.info.height * 3, expected.size());
    EXPECT_EQ(picture.info.rowBytes % 4, 0u);
    EXPECT_EQ(TopDownRgb(picture), expected);
  }
}

TEST(PcxPicture, ReadsEveryLayout) {
  struct Case {
    const char* name;
    uint32_t width, height;
    bool eightBit;
    uint32_t padding;
    bool runsCrossLines;
  } cases[] = {
      {"one pixel, 8-bit", 1, 1, true, 0, false},
      {"one pixel, 24-bit", 1, 1, false, 0, false},
      {"row of 4 needs no padding", 4, 3, false, 0, false},
      {"odd width, padded lines", 7, 5, false, 1, false},
      {"8-bit, padded lines", 9, 4, true, 3, false},
      {"runs across line ends, 8-bit", 40, 6, true, 0, true},
      {"runs across line ends, 24-bit", 40, 6, false, 2, true},
      {"wide", 700, 2, false, 0, false},
  };
  // Each layout is there for one rule: 4 pixels make 12 bytes and need no row padding, 7 make 21
  // and need three more, and a width of 700 needs both bytes of the header's size fields.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Made m =
        MakePicture(c.width, c.height, c.eightBit, c.padding, c.runsCrossLines);
    PcxPicture picture;
    ASSERT_EQ(picture.Read(m.file.data(), static_cast<uint32_t>(m.file.size())),
              PcxStatus::kOk);
    EXPECT_EQ(picture.info.width, c.width);
    EXPECT_EQ(picture.info.height, c.height);
    EXPECT_EQ(TopDownRgb(picture), m.rgb);
  }
}

TEST(PcxPicture, RunOfZeroGivesNothing) {
  Made m = MakePicture(2, 1, false, 0, false);
  // The pair goes in right after the 128-byte header, ahead of the first pixel. Were the count of
  // 0 taken as 1, a byte 0x55 would appear and shift all the pixels after it.
  m.file.insert(m.file.begin() + 128, {0xC0, 0x55});
  PcxPicture picture;
  ASSERT_EQ(picture.Read(m.file.data(), static_cast<uint32_t>(m.file.size())),
            PcxStatus::kOk);
  EXPECT_EQ(TopDownRgb(picture), m.rgb);
}

TEST(PcxPicture, RefusesDamagedAndUnsupportedFiles) {
  // Two valid pictures of 8 x 4 that the cases below damage in one place each, so that the status
  // can be put down to that one change.
  const Made good8 = MakePicture(8, 4, true, 0, false);
  const Made good24 = MakePicture(8, 4, false, 0, false);
  struct Case {
    const char* name;
    Bytes file;
    PcxStatus expected;
  };
  std::vector<Case> cases;
  auto edit = [&](const char* name, const Made& base, size_t at, uint8_t value,
                  PcxStatus expected) {
    // The edit works on a copy, so the good pictures stay good for the later cases.
    Bytes f = base.file;
    f[at] = value;
    cases.push_back({name, f, expected});
  };
  cases.push_back({"empty", {}, PcxStatus::kNotPcx});
  cases.push_back({"shorter than a header",
                   Bytes(good24.file.begin(), good24.file.begin() + 127),
                   PcxStatus::kNotPcx});
  edit("wrong first byte", good24, 0, 0x0B, PcxStatus::kNotPcx);
  edit("not run-length encoded", good24, 2, 0, PcxStatus::kUnsupported);
  edit("4 bits per pixel", good8, 3, 4, PcxStatus::kUnsupported);
  edit("1 bit per pixel", good24, 3, 1, PcxStatus::kUnsupported);
  edit("two planes", good24, 65, 2, PcxStatus::kUnsupported);
  edit("four planes", good24, 65, 4, PcxStatus::kUnsupported);
  // The right edge is 7 for a width of 8, so a left edge of 9 lies beyond it. Subtracting without
  // a check would wrap round to a huge width.
  edit("right edge before left", good24, 4, 9, PcxStatus::kNotPcx);
  edit("bottom edge before top", good24, 6, 9, PcxStatus::kNotPcx);
  // Seven bytes to a line cannot hold eight pixels of one byte each.
  edit("lines shorter than the width", good24, 66, 7, PcxStatus::kNotPcx);
  edit("no palette marker", good8, good8.file.size() - 769, 0x0B,
       PcxStatus::kNoPalette);
  {
    // One pixel over the limit in one direction only: the height of 1 is harmless, so the refusal
    // must come from the width.
    Bytes f = Header(kPcxMaxSide + 1, 1, 3, kPcxMaxSide + 1);
    f.resize(f.size() + 70000, 0x11);
    cases.push_back({"wider than the limit", f, PcxStatus::kTooLarge});
  }
  {
    // The 700 bytes after the header are more than enough for the one pixel, but fewer than the
    // 769 a palette takes.
    Bytes f = Header(1, 1, 1, 2);
    f.resize(f.size() + 700, 0x11);
    cases.push_back(
        {"8-bit, too short for a palette", f, PcxStatus::kNoPalette});
  }
  {
    // 4000 x 4000 x 3 bytes promised by a few hundred bytes of data.
    Bytes f = Header(4000, 4000, 3, 4000);
    // The 300 bytes form 150 pairs of a count of 63 and a value, 9450 bytes when unpacked, against
    // the 48,000,000 the header asks for.
    f.resize(f.size() + 300, 0xFF);
    cases.push_back(
        {"far too little data for its size", f, PcxStatus::kTruncated});
  }
  {
    Bytes f = good24.file;
    // The last line ends in a run of two, coded 0xC2 0xEA, so the file now stops right after the
    // count.
    f.resize(f.size() - 1);
    cases.push_back({"last data byte missing", f, PcxStatus::kTruncated});
  }
  {
    Bytes f = Header(2, 1, 3, 2);
    // The picture needs 2 x 3 = 6 bytes. Five come as they are, and the sixth is announced by a
    // count of 1 whose value never follows.
    f.insert(f.end(), {1, 2, 3, 4, 5, 0xC1});
    cases.push_back({"ends on a run count", f, PcxStatus::kTruncated});
  }
  {
    // The palette's marker stands in for the last data byte.
    Bytes f = good8.file;
    // This is the byte just before the 769 of the palette. The last two pixels are coded 0xC2
    // 0x36; without the 0x36 the count meets the marker 0x0C, and a reader that went on into the
    // palette would fill the whole picture and report success.
    f.erase(f.end() - 770);
    cases.push_back({"8-bit, data one byte short", f, PcxStatus::kTruncated});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcxPicture picture;
    // The empty case passes a null pointer with a size of 0, which the reader must refuse without
    // looking at the pointer.
    EXPECT_EQ(picture.Read(c.file.empty() ? nullptr : c.file.data(),
                           static_cast<uint32_t>(c.file.size())),
              c.expected);
    // A refused read leaves no picture behind, not even a partly decoded one.
    EXPECT_EQ(picture.pixels, nullptr);
    EXPECT_STRNE(DescribePcxStatus(c.expected), "");
  }
}

TEST(PcxPicture, EveryCutOfAFileIsRefused) {
  for (bool eightBit : {true, false}) {
    Made m = MakePicture(11, 5, eightBit, 1, true);
    // The cuts run from nothing at all to one byte short of the whole, so they fall in the header,
    // in the data and, for the 8-bit picture, in the palette.
    for (size_t cut = 0; cut < m.file.size(); ++cut) {
      // A copy of exactly `cut` bytes, so that reading past it is caught.
      Bytes part(m.file.begin(), m.file.begin() + cut);
      PcxPicture picture;
      EXPECT_NE(picture.Read(part.data(), static_cast<uint32_t>(cut)),
                PcxStatus::kOk)
          << (eightBit ? "8-bit" : "24-bit") << " cut at " << cut;
    }
  }
}

TEST(PcxPicture, NothingIsAllocatedForAnImpossibleHeader) {
  Bytes f = Header(4000, 4000, 3, 4000);
  f.resize(f.size() + 300, 0xFF);
  // A setting of 0 makes the heap fail from the first request on, and -1 turns that off again. If
  // the reader asked for the 48 MB first, the status would be kNoMemory instead of kTruncated.
  SetMemoryFault(MemorySource::kHeap, 0);
  PcxPicture picture;
  PcxStatus status = picture.Read(f.data(), static_cast<uint32_t>(f.size()));
  SetMemoryFault(MemorySource::kHeap, -1);
  EXPECT_EQ(status, PcxStatus::kTruncated);

  // The counterpart: a sound picture under the same fault does reach the allocation, which shows
  // that the fault works and that the result above was not luck.
  Made m = MakePicture(3, 3, false, 0, false);
  SetMemoryFault(MemorySource::kHeap, 0);
  status = picture.Read(m.file.data(), static_cast<uint32_t>(m.file.size()));
  SetMemoryFault(MemorySource::kHeap, -1);
  EXPECT_EQ(status, PcxStatus::kNoMemory);
  EXPECT_EQ(picture.pixels, nullptr);
}

TEST(PcxPicture, DecodeStaysInsideTheCallersBuffer) {
  Made m = MakePicture(5, 3, false, 0, false);
  const uint32_t size = static_cast<uint32_t>(m.file.size());
  PcxInfo info;
  ASSERT_EQ(ReadPcxInfo(m.file.data(), size, &info), PcxStatus::kOk);
  // Five pixels take 15 bytes, rounded up to 16, and three such rows make 48.
  EXPECT_EQ(info.rowBytes, 16u);
  EXPECT_EQ(info.imageBytes, 48u);
  // The eight bytes past the image are a guard: a write beyond the 48 would change their 0xEE.
  Bytes buffer(info.imageBytes + 8, 0xEE);
  // Too little room, or figures that are not the file's: refused untouched.
  PcxInfo bigger = info;
  // Nine rows of 16 bytes make 144, and the call passes that as the room although the buffer has
  // only 56. The figures agree with each other, so only a comparison with the file's own header
  // can refuse them before something is written outside.
  bigger.height = 9;
  bigger.imageBytes = 9 * info.rowBytes;
  EXPECT_NE(
      DecodePcx(m.file.data(), size, info, buffer.data(), info.imageBytes - 1),
      PcxStatus::kOk);
  EXPECT_NE(
      DecodePcx(m.file.data(), size, bigger, buffer.data(), bigger.imageBytes),
      PcxStatus::kOk);
  EXPECT_EQ(buffer, Bytes(info.imageBytes + 8, 0xEE));
  ASSERT_EQ(
      DecodePcx(m.file.data(), size, info, buffer.data(), info.imageBytes),
      PcxStatus::kOk);
  // The decoding that succeeds must also end exactly at byte 48.
  EXPECT_EQ(Bytes(buffer.end() - 8, buffer.end()), Bytes(8, 0xEE));
}

TEST(PcxPicture, ReadsPackedPictures) {
  // The whole PCX file is packed, header and palette included, so ReadPacked has to unpack it
  // before it can read it as a picture.
  Made m = MakePicture(30, 20, true, 0, false);
  Bytes packed;
  ASSERT_EQ(EncodeBytes(m.file, &packed), SzddStatus::kOk);
  PcxPicture picture;
  ASSERT_EQ(
      picture.ReadPacked(packed.data(), static_cast<uint32_t>(packed.size())),
      PcxStatus::kOk);
  EXPECT_EQ(TopDownRgb(picture), m.rgb);

  struct Case {
    const char* name;
    Bytes file;
    PcxStatus expected;
    // True where the packed header or a comparison with the data's size is enough to refuse the
    // file. The loop then takes the heap away, and a reader that allocated first would answer
    // kNoMemory.
    bool refusedBeforeAllocating;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, PcxStatus::kNotSzdd, true});
  cases.push_back({"not compressed", m.file, PcxStatus::kNotSzdd, true});
  // The announced length is unchanged and still believable, so the lack shows only once the data
  // is unpacked.
  cases.push_back({"cut short", Bytes(packed.begin(), packed.end() - 5),
                   PcxStatus::kNotSzdd, false});
  Bytes longer = packed;
  // The unpacked length stands in bytes 10 to 13, lowest byte first, so this adds one and the next
  // two cases change its higher bytes.
  longer[10] += 1;  // one byte more announced than the data gives
  cases.push_back({"length off by one", longer, PcxStatus::kNotSzdd, false});
  Bytes huge = packed;
  // The top byte alone makes the length at least 0x7F000000, about 2 GB.
  huge[13] = 0x7F;
  cases.push_back(
      {"length beyond the limit", huge, PcxStatus::kTooLarge, true});
  Bytes impossible = packed;
  impossible[12] = 0x40;  // 4 MB from a few hundred bytes
  cases.push_back(
      {"length the data cannot give", impossible, PcxStatus::kNotSzdd, true});
  Bytes text;
  // Unpacking succeeds here, and the 300 letters then fail as a PCX file, so the status comes from
  // the second stage.
  ASSERT_EQ(EncodeBytes(Bytes(300, 'x'), &text), SzddStatus::kOk);
  cases.push_back(
      {"packed, but not a picture", text, PcxStatus::kNotPcx, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no heap at all, only a refusal before allocating gives the status.
    SetMemoryFault(MemorySource::kHeap, c.refusedBeforeAllocating ? 0 : -1);
    PcxStatus status =
        picture.ReadPacked(c.file.empty() ? nullptr : c.file.data(),
                           static_cast<uint32_t>(c.file.size()));
    SetMemoryFault(MemorySource::kHeap, -1);
    EXPECT_EQ(status, c.expected);
    // The same reader serves all the cases and still holds the good picture when the first one
    // starts, so a refused read must also let go of what an earlier read left.
    EXPECT_EQ(picture.pixels, nullptr);
  }
}

}  // namespace
