// The console on POSIX hosts: the terminal when there is one, standard input
// otherwise.
#include <errno.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/console.h"

void AlertBeep() {
  // The bell goes to the terminal itself, never into standard output, which
  // may be a file of exact text.
  int terminal = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal >= 0) {
    ssize_t written = write(terminal, "\a", 1);
    (void)written;
    close(terminal);
  } else if (isatty(STDERR_FILENO)) {
    ssize_t written = write(STDERR_FILENO, "\a", 1);
    (void)written;
  }
}

namespace {

int ReadOneByte() {
  unsigned char byte;
  for (;;) {
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return kNoKey;
  }
}

}  // namespace

int ReadOneKey() {
  std::fflush(stdout);  // the prompt must show before the wait
  struct termios saved;
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) {
    return ReadOneByte();
  }
  // One key, no echo, Enter as 13, as _getch gives it. Ctrl+C is a key too
  // (3, as from _getch): a signal now would leave the terminal without echo.
  struct termios raw = saved;
  raw.c_lflag &= ~(ICANON | ECHO | ISIG);
  raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  int key = ReadOneByte();
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}
