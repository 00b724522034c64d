/*
 * Packs the changed uninstaller messages into one block that ends in its length and a magic, and
 * reads such a block back into overrides. Because the length and the magic come last, the reader
 * starts at the end of the data and steps back to the first message. Both directions accept only
 * ids in the uninstaller's range.
 */
#include "installer/message_trailer.h"

#include "installer/install_text.h"
#include "installer/message_table.h"

namespace {

const char kMagic[8] = {'D', 'L', 'M', 'S', 'G', 'S', '1', '\0'};

// Relies on the order of the message list: the uninstaller's messages have to stand together
// between these two ids.
int IsUninstallerMessage(int id) {
  return id >= kUninstallQuestion && id <= kUninstallIncomplete;
}

int Append(char* out, uint32_t room, uint32_t* n, const char* text,
           uint32_t length) {
  if (*n + length > room) return 0;
  CopyBytes(out + *n, text, length);
  *n += length;
  return 1;
}

}  // namespace

uint32_t BuildMessageTrailer(char* out, uint32_t room) {
  uint32_t n = 0;
  int any = 0;
  for (int id = 0; id < kMessageCount; ++id) {
    const char* text = MessageText(static_cast<MessageId>(id));
    if (!IsUninstallerMessage(id) || SameText(text, DefaultMessage(id)))
      continue;
    const char* name = MessageName(id);
    if (!Append(out, room, &n, name, TextLength(name)) ||
        !Append(out, room, &n, "=", 1) ||
        !Append(out, room, &n, text, TextLength(text) + 1))
      return 0;
    any = 1;
  }
  // The empty text's own zero ends the list. A single "Name=Text" gives a size of 9 + 1 + 1 = 11
  // and a trailer of 23 bytes.
  if (!any || !Append(out, room, &n, "", 1)) return 0;
  uint8_t size[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                     static_cast<uint8_t>(n >> 16),
                     static_cast<uint8_t>(n >> 24)};
  if (!Append(out, room, &n, reinterpret_cast<const char*>(size), 4) ||
      !Append(out, room, &n, kMagic, sizeof kMagic))
    return 0;
  return n;
}

int ApplyMessageTrailer(const char* data, uint32_t size) {
  if (size < 12) return 0;
  const char* end = data + size - sizeof kMagic;
  for (uint32_t i = 0; i < sizeof kMagic; ++i) {
    if (end[i] != kMagic[i]) return 0;
  }
  const uint8_t* s = reinterpret_cast<const uint8_t*>(end - 4);
  uint32_t length =
      s[0] | s[1] << 8 | s[2] << 16 | static_cast<uint32_t>(s[3]) << 24;
  // The 12 bytes are the size field and the magic; a length beyond the rest would put p before
  // data.
  if (length == 0 || length > size - 12) return 0;
  const char* p = end - 4 - length;
  const char* stop = end - 4;
  // With a zero as the last byte, the scans below stop before they pass the end.
  if (stop[-1] != '\0') return 0;
  while (p < stop && *p) {
    const char* line = p;
    while (p < stop && *p) ++p;
    if (p == stop) return 0;
    ++p;  // past the zero
    const char* equals = line;
    while (*equals && *equals != '=') ++equals;
    if (*equals != '=') return 0;
    char name[64];
    uint32_t n = static_cast<uint32_t>(equals - line);
    if (n >= sizeof name) return 0;
    CopyBytes(name, line, n);
    name[n] = '\0';
    int id = FindMessage(name);
    if (id < 0 || !IsUninstallerMessage(id)) return 0;
    // The text already ends in its own zero inside data, so only the name needed a copy.
    if (!SetMessageText(static_cast<MessageId>(id), equals + 1)) return 0;
  }
  return 1;
}
