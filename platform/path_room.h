// The room of a path: the fixed size of the system's path buffers.
#pragma once

#include <cstdint>

// Paths are held in buffers of this many bytes (at most 259 characters).
constexpr uint32_t kPathRoom = 260;
