// A stand-in for compress that only copies SOURCE to TARGET: the builder's
// own cost per file, with the process starts, and nothing of the codec.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* in = fopen(argv[1], "rb");
  if (!in) return 1;
  FILE* out = fopen(argv[2], "wb");
  if (!out) return 1;
  static char buffer[1 << 16];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, in)) > 0)
    if (fwrite(buffer, 1, n, out) != n) return 1;
  fclose(in);
  return fclose(out) == 0 ? 0 : 1;
}
