// The encoder and decoder on memory buffers: round trips, the size against
// the exact limit, and damaged input.
#include <gtest/gtest.h>

#include <random>

#include "compress/szdd_decoder.h"
#include "compress/szdd_encoder.h"
#include "compress/tests/szdd_test_support.h"

namespace {

Bytes Header(uint32_t length, uint8_t mode = 'A') {
  Bytes h = {0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33, mode, 0};
  for (int k = 0; k < 4; ++k)
    h.push_back(static_cast<uint8_t>(length >> (8 * k)));
  return h;
}

Bytes InputNamed(const std::string& name) {
  for (const NamedInput& input : TableInputs(true))
    if (input.name == name) return input.data;
  ADD_FAILURE() << "no input " << name;
  return {};
}

TEST(SzddCodec, RoundTripsEveryTableInput) {
  for (const NamedInput& input : TableInputs(false)) {
    SCOPED_TRACE(input.name);
    Bytes packed, unpacked;
    ASSERT_EQ(EncodeBytes(input.data, &packed), SzddStatus::kOk);
    ASSERT_EQ(DecodeBytes(packed, &unpacked), SzddStatus::kOk);
    EXPECT_TRUE(unpacked == input.data);
    // Never more than one eighth of growth, plus the header and a last
    // partly filled control byte.
    EXPECT_LE(packed.size(),
              14 + input.data.size() + (input.data.size() + 7) / 8);
  }
}

TEST(SzddCodec, OutputDoesNotDependOnHowTheSourceDeliversBytes) {
  for (const NamedInput& input : TableInputs(true)) {
    SCOPED_TRACE(input.name);
    Bytes whole, trickled;
    ASSERT_EQ(EncodeBytes(input.data, &whole), SzddStatus::kOk);
    ASSERT_EQ(EncodeBytes(input.data, &trickled, 7), SzddStatus::kOk);
    EXPECT_TRUE(whole == trickled);
    Bytes unpacked;
    ASSERT_EQ(DecodeBytes(whole, &unpacked, 5), SzddStatus::kOk);
    EXPECT_TRUE(unpacked == input.data);
  }
}

TEST(SzddCodec, SizeEqualsTheReferenceOptimum) {
  std::vector<NamedInput> inputs = TableInputs(true);
  // Mixed runs and random bytes: ties between parses and alignments.
  Bytes mixed;
  std::mt19937 random(21);
  while (mixed.size() < 6000) {
    Bytes piece = RandomBytes(1 + random() % 30, random());
    size_t repeat = random() % 4;
    for (size_t r = 0; r <= repeat; ++r)
      mixed.insert(mixed.end(), piece.begin(), piece.end());
  }
  inputs.push_back({"mixed repeats", mixed});
  for (const NamedInput& input : inputs) {
    SCOPED_TRACE(input.name);
    Bytes packed;
    ASSERT_EQ(EncodeBytes(input.data, &packed), SzddStatus::kOk);
    EXPECT_EQ(packed.size(), ReferenceSmallestSize(input.data));
  }
}

// With tiny streaming bounds the parse is cut before its chains meet: the
// output must still expand to the input, and can only be larger than the
// optimum, never smaller.
TEST(SzddCodec, ForcedCutsKeepTheOutputValid) {
  uint32_t cuts = 0;
  for (const NamedInput& input : TableInputs(true)) {
    SCOPED_TRACE(input.name);
    BufferSource state = {&input.data, 0, 0};
    SzddSource source = {&state, ReadMemory};
    Bytes packed;
    SzddSink sink = {&packed, WriteMemory};
    SzddEncodeStats stats;
    ASSERT_EQ(EncodeSzddWithBounds(source, sink,
                                   static_cast<uint32_t>(input.data.size()), 0,
                                   32, 64, &stats),
              SzddStatus::kOk);
    cuts += stats.forcedCuts;
    Bytes unpacked;
    ASSERT_EQ(DecodeBytes(packed, &unpacked), SzddStatus::kOk);
    EXPECT_TRUE(unpacked == input.data);
    EXPECT_GE(packed.size(), ReferenceSmallestSize(input.data));
  }
  EXPECT_GT(cuts, 0u);
}

TEST(SzddCodec, HeaderFields) {
  Bytes packed;
  ASSERT_EQ(EncodeBytes(Bytes(70000, 'q'), &packed), SzddStatus::kOk);
  Bytes expected = Header(70000);
  EXPECT_TRUE(Bytes(packed.begin(), packed.begin() + 14) == expected);
}

TEST(SzddCodec, EncoderRefusesASourceOfAnotherLength) {
  Bytes data = RandomBytes(5000, 3), out;
  struct Case {
    uint32_t announced;
  } cases[] = {{4999}, {5001}, {0}, {100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.announced);
    BufferSource state = {&data, 0, 0};
    SzddSource source = {&state, ReadMemory};
    SzddSink sink = {&out, WriteMemory};
    EXPECT_EQ(EncodeSzdd(source, sink, c.announced, 0, nullptr),
              SzddStatus::kLengthChanged);
  }
}

TEST(SzddCodec, ReadAndWriteErrorsAreReported) {
  SzddSource failing = {nullptr,
                        [](void*, uint8_t*, uint32_t, uint32_t*) { return 0; }};
  Bytes sinkBytes;
  SzddSink sink = {&sinkBytes, WriteMemory};
  EXPECT_EQ(EncodeSzdd(failing, sink, 10, 0, nullptr), SzddStatus::kReadError);
  EXPECT_EQ(DecodeSzdd(failing, sink, nullptr), SzddStatus::kReadError);

  Bytes packed;
  ASSERT_EQ(EncodeBytes(RandomBytes(200000, 1), &packed), SzddStatus::kOk);
  BufferSource state = {&packed, 0, 0};
  SzddSource source = {&state, ReadMemory};
  SzddSink full = {nullptr, [](void*, const uint8_t*, uint32_t) { return 0; }};
  EXPECT_EQ(DecodeSzdd(source, full, nullptr), SzddStatus::kWriteError);
}

// Hand-made data whose meaning the format fixes: matches into the untouched
// ring of spaces, overlapping runs, a match at distance 4096.
TEST(SzddCodec, DecoderFollowsTheRingRules) {
  struct Case {
    const char* name;
    Bytes data;  // after the header
    std::string expected;
  } cases[] = {
      // Ring position 0 has never been written: five spaces.
      {"untouched ring", {0x00, 0x00, 0x02}, "     "},
      // 'a', then a match at the write position minus one: a run.
      {"overlapping run", {0x01, 'a', 0xF0, 0xF4}, "aaaaaaaa"},
      // 'x' 'y', then from the position of 'x' for 6 bytes.
      {"repeat of two", {0x03, 'x', 'y', 0xF0, 0xF3}, "xyxyxyxy"},
      // The last control bits have no items: the data just ends.
      {"short last group", {0xFF, 'o', 'k'}, "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = Header(static_cast<uint32_t>(c.expected.size()));
    file.insert(file.end(), c.data.begin(), c.data.end());
    Bytes out;
    ASSERT_EQ(DecodeBytes(file, &out), SzddStatus::kOk);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
  }
}

TEST(SzddCodec, DecoderRejectsDamagedFiles) {
  Bytes original = InputNamed("text");
  Bytes good;
  ASSERT_EQ(EncodeBytes(original, &good), SzddStatus::kOk);
  auto with = [&](size_t at, uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  auto lengthSays = [&](uint32_t length) {
    Bytes b = Header(length);
    b.insert(b.end(), good.begin() + 14, good.end());
    return b;
  };
  struct Case {
    const char* name;
    Bytes file;
    SzddStatus expected;
  } cases[] = {
      {"empty file", {}, SzddStatus::kNotSzdd},
      {"header cut short", Bytes(good.begin(), good.begin() + 13),
       SzddStatus::kNotSzdd},
      {"wrong signature", with(3, 'X'), SzddStatus::kNotSzdd},
      {"wrong last signature byte", with(7, 0x34), SzddStatus::kNotSzdd},
      {"wrong mode", with(8, 'B'), SzddStatus::kUnknownMode},
      {"header only, length 10", Header(10), SzddStatus::kTooLittleData},
      {"length one more",
       lengthSays(static_cast<uint32_t>(original.size() + 1)),
       SzddStatus::kTooLittleData},
      {"length one less",
       lengthSays(static_cast<uint32_t>(original.size() - 1)),
       SzddStatus::kTooMuchData},
      {"length zero", lengthSays(0), SzddStatus::kTooMuchData},
      {"match cut after one byte",
       [] {
         Bytes b = Header(3);
         b.insert(b.end(), {0x00, 0x10});
         return b;
       }(),
       SzddStatus::kTruncatedMatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    EXPECT_EQ(DecodeBytes(c.file, &out), c.expected);
  }
}

// Every cut of a valid file is refused; random bytes behind a valid header
// never crash the reader and never give more than the header announces.
TEST(SzddCodec, DecoderSurvivesCutsAndGarbage) {
  Bytes good;
  ASSERT_EQ(EncodeBytes(InputNamed("real executable"), &good), SzddStatus::kOk);
  for (size_t cut = 0; cut < good.size(); ++cut) {
    Bytes out;
    EXPECT_NE(DecodeBytes(Bytes(good.begin(), good.begin() + cut), &out),
              SzddStatus::kOk)
        << "cut at " << cut;
  }
  std::mt19937 random(99);
  for (int round = 0; round < 300; ++round) {
    uint32_t length = random() % 5000;
    Bytes file = Header(length);
    Bytes junk = RandomBytes(random() % 3000, random());
    file.insert(file.end(), junk.begin(), junk.end());
    Bytes out;
    SzddStatus status = DecodeBytes(file, &out);
    EXPECT_LE(out.size(), length);
    if (status == SzddStatus::kOk) {
      EXPECT_EQ(out.size(), length);
    }
  }
}

Bytes EncodeWith(const Bytes& input, const SzddEncodeOptions& options,
                 SzddEncodeStats* stats, uint32_t chunk = 0) {
  BufferSource state = {&input, 0, chunk};
  SzddSource source = {&state, ReadMemory};
  Bytes packed;
  SzddSink sink = {&packed, WriteMemory};
  EXPECT_EQ(
      EncodeSzddWithOptions(source, sink, static_cast<uint32_t>(input.size()),
                            0, options, stats),
      SzddStatus::kOk);
  return packed;
}

// Inputs cut just around the border of blocks of `block` positions.
std::vector<NamedInput> BorderInputs(uint32_t block) {
  Bytes head = RandomBytes(block - 1000, 31);
  // Bytes from early on, copied so that they straddle the border.
  Bytes crossing = head;
  crossing.insert(crossing.end(), head.end() - 2500, head.end() - 500);
  Bytes spaces = RandomBytes(block - 100, 32);
  spaces.insert(spaces.end(), 300, ' ');
  Bytes tail = RandomBytes(500, 33);
  spaces.insert(spaces.end(), tail.begin(), tail.end());
  std::vector<NamedInput> inputs = {
      {"a match across the border", crossing},
      {"a run of spaces across the border", spaces},
      {"one block less one byte", RandomBytes(block - 1, 34)},
      {"exactly one block", RandomBytes(block, 35)},
      {"one block and one byte", RandomBytes(block + 1, 36)},
      {"one block and 17 bytes", Bytes(block + 17, 'w')},
      {"two blocks and one byte", InputNamed("text")},
  };
  inputs.back().data.resize(2 * block + 1);
  return inputs;
}

// The threads only share the match finding: the output is byte for byte the
// single-threaded one, whatever the thread count and the block size.
TEST(SzddCodec, EveryThreadCountGivesTheSameBytes) {
  std::vector<NamedInput> inputs = TableInputs(false);
  for (uint32_t block : {4096u, 32768u})
    for (NamedInput& input : BorderInputs(block))
      inputs.push_back(
          {input.name + " of " + std::to_string(block), std::move(input.data)});
  for (const NamedInput& input : inputs) {
    SCOPED_TRACE(input.name);
    Bytes single;
    ASSERT_EQ(EncodeBytes(input.data, &single), SzddStatus::kOk);
    for (uint32_t threads : {1u, 2u, 3u, 16u}) {
      // The automatic block size, and small blocks that put many borders
      // into every input (the smallest where that stays quick).
      for (uint32_t block : {0u, 4096u, 32768u, 1000u}) {
        if (block == 1000 && input.data.size() > 100000) continue;
        SCOPED_TRACE(testing::Message()
                     << threads << " threads, blocks of " << block);
        SzddEncodeOptions options;
        options.threads = threads;
        options.blockSize = block;
        SzddEncodeStats stats;
        EXPECT_TRUE(EncodeWith(input.data, options, &stats) == single);
        // With a block size given, the blocks are shared whenever there are
        // two of them.
        if (block != 0 && threads > 1 && input.data.size() > block) {
          EXPECT_GT(stats.helperThreads, 0u);
        }
      }
    }
  }
}

// The same with forced cuts and a source that gives a few bytes at a time:
// the parse takes the blocks' own costs and paths over and gives them up
// again, in larger blocks several times within one.
TEST(SzddCodec, ThreadsGiveTheSameBytesWithForcedCutsAndTrickledInput) {
  for (const NamedInput& input : TableInputs(true)) {
    SCOPED_TRACE(input.name);
    SzddEncodeOptions options;
    options.checkEvery = 32;
    options.pendingMost = 64;
    SzddEncodeStats stats;
    Bytes single = EncodeWith(input.data, options, &stats);
    for (uint32_t threads : {2u, 3u, 16u}) {
      for (uint32_t block : {700u, 5000u}) {
        SCOPED_TRACE(testing::Message()
                     << threads << " threads, blocks of " << block);
        options.threads = threads;
        options.blockSize = block;
        EXPECT_TRUE(EncodeWith(input.data, options, &stats, 7) == single);
        EXPECT_EQ(stats.inputBytes, input.data.size());
      }
    }
  }
}

// Small inputs do not start threads they could not use; large ones do.
TEST(SzddCodec, ThreadsStartOnlyForInputsThatCanShareThem) {
  struct Case {
    size_t size;
    bool shared;
  } cases[] = {{0, false}, {5000, false}, {65535, false}, {200000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SzddEncodeOptions options;
    options.threads = 8;
    SzddEncodeStats stats;
    EncodeWith(RandomBytes(c.size, 40), options, &stats);
    EXPECT_EQ(stats.helperThreads > 0, c.shared);
  }
}

}  // namespace
