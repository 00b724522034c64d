// szdd_limit FILE...: prints, for each file, the smallest size an SZDD file
// of it can have, computed without the encoder's code: the whole file in
// memory behind 4096 spaces (the ring's start), every earlier occurrence of
// the three bytes at a position tried for the longest match (at most 18
// bytes, at most 4096 back), then a shortest-path pass from the end with a
// literal at 9 bits and a match at 17.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

bool ReadFile(const char* path, std::vector<uint8_t>* data) {
  FILE* f = fopen(path, "rb");
  if (f == nullptr) return false;
  uint8_t buffer[1 << 16];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
    data->insert(data->end(), buffer, buffer + n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

uint64_t SmallestSize(const std::vector<uint8_t>& data) {
  const size_t pad = 4096;
  std::vector<uint8_t> v(pad + data.size(), ' ');
  std::copy(data.begin(), data.end(), v.begin() + pad);
  size_t total = v.size();
  size_t n = data.size();
  // Exact three-byte key: the previous position with the same three bytes.
  std::vector<int64_t> last(1 << 24, -1);
  std::vector<int64_t> previous(total, -1);
  std::vector<uint8_t> longest(n + 1, 0);
  for (size_t at = 0; at + 2 < total; ++at) {
    uint32_t key = v[at] | v[at + 1] << 8 | v[at + 2] << 16;
    previous[at] = last[key];
    last[key] = static_cast<int64_t>(at);
    if (at < pad) continue;
    size_t most = total - at < 18 ? total - at : 18;
    size_t best = 0;
    for (int64_t q = previous[at]; q >= 0 && at - q <= 4096 && best < most;
         q = previous[q]) {
      size_t len = 0;
      while (len < most && v[q + len] == v[at + len]) ++len;
      if (len > best) best = len;
    }
    longest[at - pad] = static_cast<uint8_t>(best);
  }
  std::vector<uint64_t> bits(n + 1, 0);
  for (size_t p = n; p-- > 0;) {
    uint64_t b = 9 + bits[p + 1];
    for (size_t k = 3; k <= longest[p]; ++k)
      if (17 + bits[p + k] < b) b = 17 + bits[p + k];
    bits[p] = b;
  }
  return 14 + (bits[0] + 7) / 8;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<uint8_t> data;
    if (!ReadFile(argv[i], &data)) {
      fprintf(stderr, "szdd_limit: %s: cannot read\n", argv[i]);
      status = 1;
      continue;
    }
    printf("%llu %s\n", static_cast<unsigned long long>(SmallestSize(data)),
           argv[i]);
  }
  return status;
}
