// For the Windows files of the platform layer only: text helpers in place of
// the C runtime's, which the target-machine programs do not have.
#pragma once

#include <cstdint>
#include <new>


inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

inline uint32_t Length(const char* text) {
  uint32_t length = 0;
  while (text[length]) ++length;
  return length;
}

inline bool HasAnyOf(const char* text, const char* set) {
  for (; *text; ++text) {
    for (const char* s = set; *s; ++s) {
      if (*text == *s) return true;
    }
  }
  return false;
}

// A text built in a buffer of fixed room. Once something did not fit, the
// text counts as cut (Fits() is false) and stays terminated.
class BoundedText {
 public:
  BoundedText(char* buffer, uint32_t room) : data_(buffer), room_(room) {
    if (room_) data_[0] = '\0';
  }
  void Add(char c) {
    if (length_ + 1 >= room_) {
      cut_ = true;
      return;
    }
    data_[length_++] = c;
    data_[length_] = '\0';
  }
  void Add(const char* text) {
    for (; *text; ++text) Add(*text);
  }
  void AddRepeated(char c, uint32_t count) {
    while (count--) Add(c);
  }
  bool Fits() const { return room_ > 0 && !cut_; }
  uint32_t Size() const { return length_; }
  char Last() const { return length_ ? data_[length_ - 1] : '\0'; }
  const char* Text() const { return data_; }

 private:
  char* data_;
  uint32_t room_;
  uint32_t length_ = 0;
  bool cut_ = false;
};

// A buffer on the heap for the long texts (the search path, a command line).
struct HeapText {
  char* data;
  explicit HeapText(uint32_t room) : data(new (std::nothrow) char[room]) {}
  ~HeapText() { delete[] data; }
  HeapText(const HeapText&) = delete;
  HeapText& operator=(const HeapText&) = delete;
};
