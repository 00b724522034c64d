/*
 * Escapes control bytes one at a time: a tab, 0x09, comes out as the four characters \x09.
 */
#include "support/shown_text.h"

std::string ShownText(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (unsigned char c : text) {
    if (c < 0x20) {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 0xF];
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}
