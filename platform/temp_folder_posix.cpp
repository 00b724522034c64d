#include <stdlib.h>

#include <string>

#include "platform/temp_folder.h"

int MakeTemporaryFolder(char* folder, uint32_t room) {
  const char* base = getenv("TMPDIR");
  std::string path = std::string(base && base[0] ? base : "/tmp") + "/DLXXXXXX";
  // mkdtemp makes a new folder (mode 0700) or fails.
  if (path.size() + 1 > room || !mkdtemp(&path[0])) return 0;
  path.copy(folder, path.size());
  folder[path.size()] = '\0';
  return 1;
}
