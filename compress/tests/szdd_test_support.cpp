/*
 * Wraps the SZDD encoder and decoder so that tests can run them on memory buffers, and builds the
 * inputs and the reference size they are checked with. EncodeBytes and DecodeBytes each set up a
 * BufferSource on the stack and pass the codec ReadMemory and WriteMemory, which get that state
 * back through their context pointer. The generated inputs depend on their size and seed alone, so
 * a failing case repeats on the next run. ReferenceSmallestSize does not call the codec, so its
 * answer is independent of the encoder.
 */
#include "compress/tests/szdd_test_support.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "compress/szdd_decoder.h"
#include "compress/szdd_encoder.h"
#include "tests/support/test_support.h"

namespace {

// Text with the shape of documentation: words, spaces, punctuation, lines.
Bytes MakeText(size_t size, uint32_t seed) {
  static const char* const kWords[] = {
      "the",     "disk",      "file",       "install", "setup",
      "of",      "and",       "a",          "to",      "program",
      "is",      "copied",    "compressed", "window",  "size",
      "Windows", "directory", "manifest",   "with",    "in"};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) {
    text += kWords[random() % (sizeof kWords / sizeof kWords[0])];
    uint32_t r = random() % 20;
    text += r == 0 ? ".\n" : r == 1 ? ", " : " ";
  }
  // The loop stops at or past size, so this cuts the last word or separator to give the exact
  // length.
  text.resize(size);
  return Bytes(text.begin(), text.end());
}

// The unit must not be empty unless size is 0: the loop would never reach the size. The last copy
// is cut, so 7 bytes repeated to 4096 give 585 whole copies and 1 byte.
Bytes Repeat(const Bytes& unit, size_t size) {
  Bytes out;
  while (out.size() < size) out.insert(out.end(), unit.begin(), unit.end());
  out.resize(size);
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

int ReadMemory(void* context, uint8_t* buffer, uint32_t room, uint32_t* got) {
  BufferSource* s = static_cast<BufferSource*>(context);
  // At the end of the data n is 0, and the call still returns 1: the end shows as *got == 0, not
  // as a failure. With 10 bytes and chunk 4, the reads give 4, 4, 2, then 0.
  size_t n = std::min<size_t>(room, s->data->size() - s->at);
  if (s->chunk != 0) n = std::min<size_t>(n, s->chunk);
  std::copy(s->data->begin() + s->at, s->data->begin() + s->at + n, buffer);
  s->at += n;
  *got = static_cast<uint32_t>(n);
  return 1;
}

int WriteMemory(void* context, const uint8_t* data, uint32_t size) {
  static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(),
                                       data, data + size);
  return 1;
}

SzddStatus EncodeBytes(const Bytes& input, Bytes* output, uint32_t chunk) {
  // Input and output must be different objects, since this clear would empty a shared one before
  // it is read.
  output->clear();
  BufferSource state = {&input, 0, chunk};
  SzddSource source = {&state, ReadMemory};
  SzddSink sink = {output, WriteMemory};
  return EncodeSzdd(source, sink, static_cast<uint32_t>(input.size()), 0,
                    nullptr);
}

SzddStatus DecodeBytes(const Bytes& input, Bytes* output, uint32_t chunk) {
  output->clear();
  BufferSource state = {&input, 0, chunk};
  SzddSource source = {&state, ReadMemory};
  SzddSink sink = {output, WriteMemory};
  return DecodeSzdd(source, sink, nullptr);
}

Bytes RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(random());
  return out;
}

std::vector<NamedInput> TableInputs(bool small) {
  Bytes block = RandomBytes(4096, 7);
  std::vector<NamedInput> inputs = {
      {"empty", {}},
      {"one byte", {'x'}},
      {"one space", {' '}},
      {"all spaces", Bytes(3000, ' ')},
      {"run of one byte", Bytes(3000, 'a')},
      {"short period, overlapping matches", Repeat({'a', 'b', 'c'}, 2000)},
      {"pattern of 4096 bytes",
       Repeat({'0', '1', '2', '3', '4', '5', '6'}, 4096)},
      {"pattern of 4097 bytes",
       Repeat({'0', '1', '2', '3', '4', '5', '6'}, 4097)},
      {"random block repeated at distance 4096", Repeat(block, 2 * 4096 + 40)},
      {"spaces inside text reach the initial ring",
       Concat({Bytes(17, ' '), MakeText(600, 3), Bytes(40, ' ')})},
      {"random bytes", RandomBytes(small ? 3000 : 200000, 11)},
      {"text", MakeText(small ? 8000 : 300000, 5)},
  };
  Bytes program = ReadWholeFile(SZDD_TEST_EXECUTABLE);
  // The min keeps a program shorter than 8000 bytes at its own length, where a plain resize would
  // pad it with zeros.
  if (small) program.resize(std::min<size_t>(program.size(), 8000));
  inputs.push_back({"real executable", program});
  if (!small) {
    // Several MB of mixed content: long enough for many streamed blocks.
    inputs.push_back(
        {"several MB", Concat({Repeat(program, 2500000), MakeText(1500000, 9),
                               RandomBytes(500000, 13), Bytes(300000, 0),
                               Repeat(program, 1000000)})});
  }
  return inputs;
}

uint64_t ReferenceSmallestSize(const Bytes& data) {
  // The ring's initial spaces in front of the data, as the decoder sees them.
  const size_t pad = 4096;
  Bytes v(pad, ' ');
  v.insert(v.end(), data.begin(), data.end());
  size_t n = data.size();
  std::vector<uint32_t> longest(n + 1, 0);
  for (size_t p = 0; p < n; ++p) {
    size_t most = std::min<size_t>(18, n - p);
    // Distance 4096 at p = 0 reads v[0], the first pad byte, so no index falls below the buffer. A
    // source may overlap the bytes being matched, as in a run at distance 1.
    for (size_t d = 1; d <= 4096 && longest[p] < most; ++d) {
      size_t len = 0;
      while (len < most && v[pad + p + len] == v[pad + p + len - d]) ++len;
      longest[p] = std::max<uint32_t>(longest[p], static_cast<uint32_t>(len));
    }
  }
  // best[p] is the fewest bits for the data from p on: a literal costs a flag bit and 8 bits, a
  // match a flag bit and 16.
  std::vector<uint64_t> best(n + 1, 0);
  for (size_t p = n; p-- > 0;) {
    best[p] = 9 + best[p + 1];
    // Shorter cuts of the longest match are tried too, since stopping early can let a better match
    // start. Three spaces match the pad, so best[0] is min(27, 17) = 17 bits, which makes 3 bytes
    // after the 14 of the header, 17 in all.
    for (uint32_t k = 3; k <= longest[p]; ++k)
      best[p] = std::min(best[p], 17 + best[p + k]);
  }
  return 14 + (best[0] + 7) / 8;
}

Bytes ReadWholeFile(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  return Bytes(bytes.begin(), bytes.end());
}

void WriteWholeFile(const std::string& path, const Bytes& data) {
  WriteFileBytes(path, std::string(data.begin(), data.end()));
}
