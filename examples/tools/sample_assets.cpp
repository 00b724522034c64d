// Writes the generated parts of the sample product into a copy of it: data
// files that do not compress (so that the set needs several disks) and the
// background pictures BACK1.PCX and BACK3.PCX. Everything is deterministic,
// so every run packs the same disk set.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/directories.h"
#include "platform/file_io.h"
#include "support/directory_path.h"

namespace {

// xorshift32: the same bytes on every machine.
std::vector<uint8_t> Noise(uint32_t seed, size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = seed ? seed : 1;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x >> 24);
  }
  return bytes;
}

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A 256-colour PCX picture (version 5, RLE): a diagonal gradient with a band
// whose height tells the disk number.
std::vector<uint8_t> Picture(int diskNumber) {
  const int width = 80, height = 60;
  std::vector<uint8_t> out(128, 0);
  out[0] = 0x0A;  // manufacturer
  out[1] = 5;     // version
  out[2] = 1;     // RLE encoding
  out[3] = 8;     // bits per pixel and plane
  Put16(out, 8, width - 1);
  Put16(out, 10, height - 1);
  Put16(out, 12, 72);
  Put16(out, 14, 72);
  out[65] = 1;  // planes
  Put16(out, 66, width);  // bytes per line (even)
  Put16(out, 68, 1);      // colour palette
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> line(width);
    for (int x = 0; x < width; ++x) {
      bool band = y >= 10 && y < 10 + 8 * diskNumber && x >= 10 && x < 70;
      line[x] = band ? 255 : static_cast<uint8_t>((x + y) * 2);
    }
    for (int x = 0; x < width;) {
      int run = 1;
      while (x + run < width && run < 63 && line[x + run] == line[x]) ++run;
      if (run > 1 || line[x] >= 0xC0)
        out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(line[x]);
      x += run;
    }
  }
  out.push_back(0x0C);
  for (int i = 0; i < 256; ++i) {  // blue to orange, white for the band
    out.push_back(i == 255 ? 255 : static_cast<uint8_t>(i));
    out.push_back(i == 255 ? 255 : static_cast<uint8_t>(i / 2));
    out.push_back(i == 255 ? 255 : static_cast<uint8_t>(255 - i));
  }
  return out;
}

std::string Joined(const std::string& base, const std::string& relative) {
  if (base.empty() || base.back() == '/') return base + relative;
  return base + "/" + relative;
}

// Through the platform, as every program of the project writes files (whole
// or not at all), rather than std::filesystem, whose Windows build imports
// calls that Windows 2000 lacks.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos &&
      !MakeDirectoryPath(path.substr(0, slash).c_str()))
    return false;
  char temporary[4096];
  FileHandle file = CreateFileBeside(path.c_str(), temporary, sizeof temporary);
  if (file == kNoFile) return false;
  bool ok =
      WriteToFile(file, bytes.data(), static_cast<uint32_t>(bytes.size()));
  ok = CloseFile(file) && ok;
  if (ok && MoveFileIntoPlace(temporary, path.c_str())) return true;
  DeleteOneFile(temporary);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sample_assets SAMPLE-DIRECTORY\n");
    return 2;
  }
  const std::string base = argv[1];
  struct Generated {
    const char* path;
    uint32_t seed;
    size_t size;
  } files[] = {
      {"root/data/MAPS.DAT", 11, 900000},
      {"root/data/SOUNDS.DAT", 23, 880000},
      {"root/data/movies/INTRO.DAT", 37, 760000},
      {"root/data/TEXTURES.DAT", 41, 640000},
  };
  for (const auto& g : files) {
    if (!Write(Joined(base, g.path), Noise(g.seed, g.size))) {
      std::fprintf(stderr, "sample_assets: can't write %s\n",
                   Joined(base, g.path).c_str());
      return 1;
    }
  }
  for (int disk : {1, 3}) {
    std::string pcx = Joined(base, "BACK/BACK" + std::to_string(disk) + ".PCX");
    if (!Write(pcx, Picture(disk))) {
      std::fprintf(stderr, "sample_assets: can't write %s\n", pcx.c_str());
      return 1;
    }
  }
  return 0;
}
