/*
 * Ties the uninstall log to a SHA-256 digest kept in the uninstall entry of its newest install.
 * Reading hashes the whole file and compares the result with the value under the last section's
 * key. Writing hashes the bytes on their way out; the caller then finishes the sum and stores it.
 */
#include "installer/uninstall_seal.h"

#include "installer/install_text.h"
#include "platform/path_room.h"
#include "platform/uninstall_entry.h"

int NewestSectionKey(const char* text, uint32_t size, char* key,
                     uint32_t room) {
  int found = 0;
  uint32_t start = 0;
  key[0] = '\0';
  // The end of the text counts as a line end, so a last line without a newline is read too.
  for (uint32_t i = 0; i <= size; ++i) {
    if (i < size && text[i] != '\n') continue;
    uint32_t n = i - start;
    if (n > 0 && text[start + n - 1] == '\r') --n;
    const char* line = text + start;
    start = i + 1;
    if (n == 9 && SamePrefixNoCase(line, "[install]", 9)) {
      found = 1;
      // A newer section must not inherit an older one's key.
      key[0] = '\0';
    } else if (found && n >= 4 && SamePrefixNoCase(line, "key=", 4)) {
      if (n - 4 + 1 > room) return 0;
      CopyBytes(key, line + 4, n - 4);
      key[n - 4] = '\0';
    }
  }
  return found;
}

int ReadSealedLog(const char* path, BlockHandle* block, uint32_t* size,
                  char* message, uint32_t room) {
  *block = nullptr;
  *size = 0;
  PathFacts facts;
  if (!ReadPathFacts(path, &facts)) {
    FormatText(message, room, "cannot read %s", path);
    return 0;
  }
  // A missing log succeeds with a null block, so callers test it before locking.
  if (facts.kind == PathKind::kMissing) return 1;
  if (facts.kind != PathKind::kFile || !ReadWholeFile(path, block, size)) {
    FormatText(message, room, "cannot read %s", path);
    return 0;
  }
  const char* text = static_cast<const char*>(LockBlock(*block));
  char key[kPathRoom], sealed[80], digest[65];
  int ok = 1;
  if (NewestSectionKey(text, *size, key, sizeof key)) {
    Sha256 sha;
    StartSha256(&sha);
    AddToSha256(&sha, text, *size);
    FinishSha256(&sha, digest);
    // An empty key or unreadable value fails like a differing digest.
    ok = key[0] &&
         ReadUninstallValue(key, kLogDigestValue, sealed, sizeof sealed) &&
         SameText(sealed, digest);
    if (!ok) {
      FormatText(message, room,
                 "%s does not match the digest that its install kept in the "
                 "uninstall entry \"%s\": it was changed since",
                 path, key);
    }
  }
  UnlockBlock(*block);
  // On success the block stays allocated, and the caller frees it.
  if (!ok) {
    FreeBlock(*block);
    *block = nullptr;
    *size = 0;
  }
  return ok;
}

void StartSealedWriter(SealedWriter* writer, FileHandle file,
                       int (*write)(FileHandle, const void*, uint32_t)) {
  writer->file = file;
  writer->write = write;
  StartSha256(&writer->sha);
}

int WriteSealed(SealedWriter* writer, const void* data, uint32_t size) {
  // Hashed even when the write fails, so the digest holds only if every write succeeded.
  AddToSha256(&writer->sha, data, size);
  return writer->write(writer->file, data, size);
}
