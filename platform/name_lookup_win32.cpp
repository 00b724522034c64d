// Paths on Windows: the system matches names without regard to case itself,
// so a path is only given its native separators.
#include "platform/name_lookup.h"
#include "platform/text_win32.h"

const char kPathSeparator = '\\';

int ResolvePath(const char* path, char* buffer, uint32_t room) {
  if (!buffer) return 0;
  BoundedText text(buffer, room);
  for (const char* p = path ? path : ""; *p; ++p)
    text.Add(*p == '/' ? '\\' : *p);
  return text.Fits() ? 1 : 0;
}
