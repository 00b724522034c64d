// Texts that carry names from the file system, as messages show them.
#pragma once

#include <string>

// text with each control byte (below 0x20) written as \xNN, so that a
// message stays on its line and carries nothing a terminal would obey.
std::string ShownText(const std::string& text);
