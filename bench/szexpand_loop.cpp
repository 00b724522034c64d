// The floor for the install benchmark: szexpand's own work (the same file
// job and decoder) over a list of files in one process, so that no process
// start is counted. Each line of the list: SOURCE, a tab, TARGET.
#include <cstdio>
#include <cstring>

#include "compress/file_job.h"
#include "compress/szdd_decoder.h"

namespace {

SzddStatus Expand(const FileJob&, const SzddSource& source,
                  const SzddSink& sink) {
  return DecodeSzdd(source, sink, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: szexpand_loop LIST\n");
    return 2;
  }
  FILE* list = fopen(argv[1], "rb");
  if (!list) {
    fprintf(stderr, "szexpand_loop: cannot read %s\n", argv[1]);
    return 1;
  }
  char line[2048];
  int failures = 0;
  while (fgets(line, sizeof line, list)) {
    line[strcspn(line, "\r\n")] = '\0';
    char* tab = strchr(line, '\t');
    if (!tab) continue;
    *tab = '\0';
    char* args[] = {const_cast<char*>("szexpand"), line, tab + 1, nullptr};
    if (RunFileJob("szexpand", 3, args, 0, Expand) != 0) ++failures;
  }
  fclose(list);
  return failures ? 1 : 0;
}
