// compress SOURCE TARGET: writes SOURCE in the SZDD format to TARGET.
#include <cstdint>

#include "compress/file_job.h"
#include "compress/szdd_encoder.h"

namespace {

SzddStatus Compress(const FileJob& job, const SzddSource& source,
                    const SzddSink& sink) {
  return EncodeSzdd(source, sink, static_cast<uint32_t>(job.sourceSize),
                    job.sourceNameChar, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // The header holds the length in 32 bits.
  return RunFileJob("compress", argc, argv, uint64_t{1} << 32, Compress);
}
