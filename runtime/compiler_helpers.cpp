// What the compiler calls on its own in a program without the C runtime: the
// memory and string helpers it emits for copies, fills and comparisons (and
// the few others that the shared code of support/ and platform/ calls), the
// stack probe of frames larger than a page, and the slot of a pure virtual
// function.
#include <windows.h>

#include <cstddef>

extern "C" {

void* memcpy(void* to, const void* from, std::size_t size) {
  unsigned char* t = static_cast<unsigned char*>(to);
  const unsigned char* f = static_cast<const unsigned char*>(from);
  while (size--) *t++ = *f++;
  return to;
}

void* memmove(void* to, const void* from, std::size_t size) {
  unsigned char* t = static_cast<unsigned char*>(to);
  const unsigned char* f = static_cast<const unsigned char*>(from);
  if (t < f) {
    while (size--) *t++ = *f++;
  } else {
    while (size--) t[size] = f[size];
  }
  return to;
}

void* memset(void* to, int value, std::size_t size) {
  unsigned char* t = static_cast<unsigned char*>(to);
  while (size--) *t++ = static_cast<unsigned char>(value);
  return to;
}

int memcmp(const void* a, const void* b, std::size_t size) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (; size--; ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* block, int value, std::size_t size) {
  const unsigned char* b = static_cast<const unsigned char*>(block);
  for (; size--; ++b) {
    if (*b == static_cast<unsigned char>(value))
      return const_cast<unsigned char*>(b);
  }
  return nullptr;
}

char* strchr(const char* text, int value) {
  for (;; ++text) {
    if (*text == static_cast<char>(value)) return const_cast<char*>(text);
    if (!*text) return nullptr;
  }
}

int strcmp(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (; *x && *x == *y; ++x, ++y) {
  }
  return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

std::size_t strlen(const char* text) {
  const char* end = text;
  while (*end) ++end;
  return static_cast<std::size_t>(end - text);
}

// Called from a pure virtual function's slot: a program fault.
void __cxa_pure_virtual() { FatalAppExitA(0, "Pure virtual function called"); }

}  // extern "C"

// The stack probe: called with the frame size in eax before a frame of more
// than one page is set up; it touches every page of the new frame from the
// top down, so that each guard page is met in order and the stack grows.
// Every register but the flags is kept.
asm(".text\n"
    ".globl ___chkstk_ms\n"
    "___chkstk_ms:\n"
    "  pushl %ecx\n"
    "  pushl %eax\n"
    "  leal 12(%esp), %ecx\n"  // the stack pointer of the caller
    "1:\n"
    "  cmpl $0x1000, %eax\n"
    "  jb 2f\n"
    "  subl $0x1000, %ecx\n"
    "  orl $0, (%ecx)\n"
    "  subl $0x1000, %eax\n"
    "  jmp 1b\n"
    "2:\n"
    "  subl %eax, %ecx\n"
    "  orl $0, (%ecx)\n"
    "  popl %eax\n"
    "  popl %ecx\n"
    "  ret\n");
