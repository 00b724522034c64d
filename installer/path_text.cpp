#include "installer/path_text.h"

#include "installer/install_text.h"

int IsFullPath(const char* path) {
  char drive = UpperAscii(path[0]);
  if (drive >= 'A' && drive <= 'Z' && path[1] == ':' && path[2] == '\\') {
    return 1;
  }
  return path[0] == '\\' && path[1] == '\\' && path[2] && path[2] != '\\';
}
