/*
 * Prepares a licence or information page for display: LoadInfoText reads the whole file and passes
 * it through ToDisplayLineEnds into a heap buffer, which goes to the caller only on success.
 */
#include "installer/info_text.h"

#include "installer/install_text.h"
#include "platform/file_io.h"
#include "platform/memory_blocks.h"

int ToDisplayLineEnds(const char* text, uint32_t size, char* out, uint32_t room,
                      uint32_t* length) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < size && text[i] != '\0'; ++i) {
    // Only a lone LF gains a CR: "a\nb" grows from 3 to 4 bytes, while CR LF stays as it is.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      if (n + 1 >= room) return 0;
      out[n++] = '\r';
    }
    if (n + 1 >= room) return 0;
    out[n++] = text[i];
  }
  if (n >= room) return 0;
  out[n] = '\0';
  *length = n;
  return 1;
}

int LoadInfoText(const char* path, char** text, char* message, uint32_t room) {
  *text = nullptr;
  BlockHandle block = nullptr;
  uint32_t size = 0;
  if (!ReadWholeFile(path, &block, &size)) {
    FormatText(message, room, "cannot read %s", path);
    return 0;
  }
  // The extra byte is for the closing zero, so a text of exactly kInfoTextLimit bytes still fits.
  char* out = static_cast<char*>(HeapAllocate(kInfoTextLimit + 1));
  const char* bytes = block ? static_cast<const char*>(LockBlock(block)) : "";
  uint32_t length = 0;
  int fits =
      out && ToDisplayLineEnds(bytes, size, out, kInfoTextLimit + 1, &length);
  if (block) {
    UnlockBlock(block);
    FreeBlock(block);
  }
  if (!fits) {
    if (out) HeapRelease(out);
    FormatText(message, room,
               "%s is too long for its page: at most %u bytes of text", path,
               kInfoTextLimit);
    return 0;
  }
  *text = out;
  return 1;
}
