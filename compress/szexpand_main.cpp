// szexpand SOURCE TARGET: restores an SZDD compressed file, checking that the
// data gives exactly the length its header announces.
#include "compress/file_job.h"
#include "compress/szdd_decoder.h"

namespace {

SzddStatus Expand(const FileJob&, const SzddSource& source,
                  const SzddSink& sink) {
  return DecodeSzdd(source, sink, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  return RunFileJob("szexpand", argc, argv, 0, Expand);
}
