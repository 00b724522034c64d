// compress [-j N] SOURCE TARGET: writes SOURCE in the SZDD format to TARGET.
// N threads find matches (default: COMPRESS_THREADS from the environment,
// else every processor); the output is the same for every N.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compress/file_job.h"
#include "compress/szdd_encoder.h"
#include "platform/threads.h"

namespace {

constexpr unsigned kMostThreads = 64;

unsigned threadsWanted = 1;

SzddStatus Compress(const FileJob& job, const SzddSource& source,
                    const SzddSink& sink) {
  SzddEncodeOptions options;
  options.threads = threadsWanted;
  return EncodeSzddWithOptions(source, sink,
                               static_cast<uint32_t>(job.sourceSize),
                               job.sourceNameChar, options, nullptr);
}

// A thread count from 1 to kMostThreads, all digits; 0 when the text is none.
unsigned ParseThreads(const char* text) {
  if (text == nullptr || *text == '\0' || strlen(text) > 4) return 0;
  unsigned value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    value = value * 10 + static_cast<unsigned>(*c - '0');
  }
  return value >= 1 && value <= kMostThreads ? value : 0;
}

const char kHelp[] =
    "Writes SOURCE in the SZDD format (LZ77, as the system's expander reads "
    "it)\nto TARGET; diskloom runs it on every file it packs.\n"
    "\n"
    "usage: compress [-j N] SOURCE TARGET\n"
    "       compress --version | --help\n"
    "\n"
    "  -j N  find matches with N threads, 1 to 64 (default: COMPRESS_THREADS,\n"
    "        else every processor); the output is the same for every N\n"
    "\n"
    "example: compress README.TXT README.TX_\n"
    "exit status: 0 written, 1 failed (TARGET left as it was), 2 usage\n";

int Usage() {
  PrintVersionLine(stderr, "compress");
  fprintf(stderr,
          "usage: compress [-j N] SOURCE TARGET\n       compress --version\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    PrintVersionLine(stdout, "compress");
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "--help") == 0) {
    PrintVersionLine(stdout, "compress");
    fputs(kHelp, stdout);
    return 0;
  }
  const char* fromEnvironment = getenv("COMPRESS_THREADS");
  const char* fromOption = nullptr;
  // "-j N" or "-jN" before the two names; with two arguments alone they are
  // the names, whatever they look like.
  if (argc > 3 && strncmp(argv[1], "-j", 2) == 0) {
    int used = argv[1][2] != '\0' ? 1 : 2;
    if (argc < 1 + used) return Usage();
    fromOption = argv[1][2] != '\0' ? argv[1] + 2 : argv[2];
    argv += used;
    argc -= used;
    argv[0] = const_cast<char*>("compress");
  }
  if (argc != 3) return Usage();
  if (fromOption != nullptr) {
    threadsWanted = ParseThreads(fromOption);
    if (threadsWanted == 0) {
      fprintf(stderr, "compress: -j %s: the thread count must be 1 to %u\n",
              fromOption, kMostThreads);
      return 2;
    }
  } else if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
    threadsWanted = ParseThreads(fromEnvironment);
    if (threadsWanted == 0) {
      fprintf(stderr,
              "compress: COMPRESS_THREADS=%s: the thread count must be 1 to "
              "%u\n",
              fromEnvironment, kMostThreads);
      return 2;
    }
  } else {
    threadsWanted = CountProcessors();
    if (threadsWanted > kMostThreads) threadsWanted = kMostThreads;
  }
  // The header holds the length in 32 bits.
  return RunFileJob("compress", argc, argv, uint64_t{1} << 32, Compress);
}
