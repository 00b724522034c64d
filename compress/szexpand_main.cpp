// szexpand SOURCE TARGET: restores an SZDD compressed file, checking that the
// data gives exactly the length its header announces.
#include <cstdio>
#include <cstring>

#include "compress/file_job.h"
#include "compress/szdd_decoder.h"

namespace {

const char kHelp[] =
    "Restores a file that compress (or any SZDD compressor) wrote, and checks\n"
    "that its data gives exactly the length its header announces.\n"
    "\n"
    "usage: szexpand SOURCE TARGET\n"
    "       szexpand --version | --help\n"
    "\n"
    "example: szexpand DISK1\\root\\VELKOR.EXE VELKOR.EXE\n"
    "exit status: 0 restored, 1 failed (TARGET left as it was), 2 usage\n";

SzddStatus Expand(const FileJob&, const SzddSource& source,
                  const SzddSink& sink) {
  return DecodeSzdd(source, sink, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--help") == 0) {
    PrintVersionLine(stdout, "szexpand");
    fputs(kHelp, stdout);
    return 0;
  }
  return RunFileJob("szexpand", argc, argv, 0, Expand);
}
