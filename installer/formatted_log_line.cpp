/*
 * Builds the line in a local buffer with room for two full paths and 160 bytes of other text.
 */
#include "installer/formatted_log_line.h"

#include <stdarg.h>

#include "installer/install_text.h"
#include "platform/path_room.h"

void LogFormatted(InstallObserver& observer, const char* format, ...) {
  char line[2 * kPathRoom + 160];
  va_list arguments;
  va_start(arguments, format);
  FormatTextList(line, sizeof line, format, arguments);
  va_end(arguments);
  observer.LogLine(line);
}
