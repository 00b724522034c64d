// The seal of the uninstall log. UNINSTAL.LOG lies in the product's folder,
// which others may be able to write; the product's uninstall entry (under
// HKLM) only the installing user can. So each writer of the log keeps the
// SHA-256 of the whole log text in the entry of the log's newest section,
// as the value LogDigest, and the uninstaller obeys a log only when its
// text has that digest. A log with no section names no install to undo and
// needs no seal.
#pragma once

#include <cstdint>

#include "installer/sha256.h"
#include "platform/file_io.h"
#include "platform/memory_blocks.h"

constexpr char kLogDigestValue[] = "LogDigest";

// The log at path, read whole into *block (null, *size 0, when there is no
// log) and checked against its seal. 1 when it may be trusted; 0 and a
// message when it cannot be read or does not match (the block is then
// freed). The caller frees a block it gets with FreeBlock.
int ReadSealedLog(const char* path, BlockHandle* block, uint32_t* size,
                  char* message, uint32_t room);

// The key of the newest section of a log's text; 0 when it has none.
int NewestSectionKey(const char* text, uint32_t size, char* key, uint32_t room);

// Writes a log's text to a file, adding it to the digest as it goes.
struct SealedWriter {
  FileHandle file;
  Sha256 sha;
  int (*write)(FileHandle file, const void* data, uint32_t size);
};
void StartSealedWriter(SealedWriter* writer, FileHandle file,
                       int (*write)(FileHandle, const void*, uint32_t));
int WriteSealed(SealedWriter* writer, const void* data, uint32_t size);
