// The CRC-32 (as in zip) that the uninstall log keeps of what an install
// wrote, to tell at uninstall whether it changed since.
#pragma once

#include <cstdint>

// The CRC-32 (as in zip) of a block of bytes.
uint32_t Crc32Of(const void* bytes, uint32_t count);

// The CRC-32 (as in zip) and size of a whole file. 1 when it was read.
int FileChecksum(const char* path, uint64_t* size, uint32_t* crc);
