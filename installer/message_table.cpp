/*
 * Keeps one built-in text for each message id and an optional heap copy that replaces it. Lookups
 * prefer the replacement, so setting or clearing one takes effect at the next call. Composing a
 * message looks its text up, fills in the arguments and tries again with the built-in text when
 * the result does not fit.
 */
#include "installer/message_table.h"

#include "installer/install_text.h"
#include "platform/memory_blocks.h"

namespace {

struct MessageDefault {
  const char* name;
  const char* text;
};

// Built from the same list as the MessageId enum, so an id is also its row here.
const MessageDefault kDefaults[kMessageCount] = {
#define DISKLOOM_MESSAGE(id, name, text) {name, text},
#include "installer/message_list.h"
#undef DISKLOOM_MESSAGE
};

// Null means no override. An entry that is set is a heap block owned here, so a pointer from
// MessageText ends with the next set or clear of that id.
char* overrides[kMessageCount];

}  // namespace

const char* MessageName(int id) { return kDefaults[id].name; }
const char* DefaultMessage(int id) { return kDefaults[id].text; }

int FindMessage(const char* name) {
  for (int id = 0; id < kMessageCount; ++id) {
    if (SameTextNoCase(kDefaults[id].name, name)) return id;
  }
  return -1;
}

const char* MessageText(MessageId id) {
  return overrides[id] ? overrides[id] : kDefaults[id].text;
}

int SetMessageText(MessageId id, const char* text) {
  uint32_t size = TextLength(text) + 1;
  char* copy = static_cast<char*>(HeapAllocate(size));
  if (!copy) return 0;
  CopyBytes(copy, text, size);
  // Released only after the copy is made: text may be the current override itself, and a failed
  // allocation keeps the old one.
  if (overrides[id]) HeapRelease(overrides[id]);
  overrides[id] = copy;
  return 1;
}

void ClearMessageTexts() {
  for (char*& text : overrides) {
    if (text) HeapRelease(text);
    text = nullptr;
  }
}

int ExpandMessage(char* out, uint32_t room, const char* text,
                  const char* const* args, int count) {
  uint32_t n = 0;
  for (const char* p = text; *p; ++p) {
    const char* insert = nullptr;
    char single[2] = {*p, '\0'};
    if (p[0] == '%' && p[1] == '%') {
      insert = "%";
      ++p;
    } else if (p[0] == '%' && p[1] == 'n') {
      // A line break: an INI value holds none of its own.
      insert = "\n";
      ++p;
    } else if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
      int index = p[1] - '1';
      insert = index < count && args[index] ? args[index] : "";
      ++p;
    } else {
      // A lone % passes through too: "%x" stays "%x".
      insert = single;
    }
    uint32_t length = TextLength(insert);
    // One byte is kept for the zero: "Hello" needs a room of 6.
    if (n + length >= room) {
      if (room > 0) out[0] = '\0';
      return 0;
    }
    CopyBytes(out + n, insert, length);
    n += length;
  }
  if (room == 0) return 0;
  out[n] = '\0';
  return 1;
}

void ComposeMessage(char* out, uint32_t room, MessageId id, const char* a,
                    const char* b, const char* c) {
  const char* args[3] = {a, b, c};
  if (ExpandMessage(out, room, MessageText(id), args, 3)) return;
  ExpandMessage(out, room, kDefaults[id].text, args, 3);
}
