// Expands one compressed file with the target machine's own reader, the LZ
// API of lz32.dll, as the installer engine does: lz_expand SOURCE TARGET.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lz_expand SOURCE TARGET\n");
    return 2;
  }
  OFSTRUCT sourceInfo = {}, targetInfo = {};
  INT source = LZOpenFileA(argv[1], &sourceInfo, OF_READ);
  if (source < 0) {
    std::fprintf(stderr, "lz_expand: can't open %s (%d)\n", argv[1], source);
    return 1;
  }
  INT target = LZOpenFileA(argv[2], &targetInfo, OF_CREATE);
  if (target < 0) {
    std::fprintf(stderr, "lz_expand: can't create %s (%d)\n", argv[2], target);
    LZClose(source);
    return 1;
  }
  LONG copied = LZCopy(source, target);
  LZClose(source);
  LZClose(target);
  if (copied < 0) {
    std::fprintf(stderr, "lz_expand: %s did not expand (%ld)\n", argv[1],
                 copied);
    return 1;
  }
  return 0;
}
