// The case fold of the images' and the check's names, on whole texts: the
// system's one fold (a-z to A-Z and nothing else) applied to each byte.
#pragma once

#include <string>

#include "platform/ascii_case.h"

inline std::string UpperCased(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}
