// A small program that the platform tests start as an outside program:
//   echo FILE ARGS...  writes each argument, byte for byte and NUL-ended,
//                      into FILE
//   streams            writes "out1" to stdout, "err1" to stderr, "out2" to
//                      stdout, in that order
//   keys               prints the results of two ReadOneKey calls
//   beep               sounds AlertBeep
//   exit N             ends with status N
//   sleep N            ends with status 0 after N seconds
//   killed             ends by the signal SIGKILL (POSIX only)
//   lock DIR           tries the lock of DIR: ends with 0 when it got it, 1
//                      when another process holds it, 2 when unsupported
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/instance_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  const char* mode = argv[1];
  if (std::strcmp(mode, "echo") == 0 && argc >= 3) {
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 101;
    for (int i = 3; i < argc; ++i) {
      std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
    }
    return std::fclose(out) == 0 ? 0 : 102;
  }
  if (std::strcmp(mode, "streams") == 0) {
    std::fputs("out1", stdout);
    std::fflush(stdout);
    std::fputs("err1", stderr);
    std::fflush(stderr);
    std::fputs("out2", stdout);
    std::fflush(stdout);
    return 0;
  }
  if (std::strcmp(mode, "keys") == 0) {
    int first = ReadOneKey();
    int second = ReadOneKey();
    std::printf("%d %d", first, second);
    return 0;
  }
  if (std::strcmp(mode, "beep") == 0) {
    AlertBeep();
    return 0;
  }
#ifdef SIGKILL
  if (std::strcmp(mode, "killed") == 0) std::raise(SIGKILL);
#endif
  if (std::strcmp(mode, "lock") == 0 && argc >= 3) {
    LockHandle lock;
    LockResult result = LockDirectory(argv[2], &lock);
    if (result == LockResult::kTaken) return 0;
    return result == LockResult::kHeldElsewhere ? 1 : 2;
  }
  if (std::strcmp(mode, "exit") == 0 && argc >= 3) {
    return std::atoi(argv[2]);
  }
  if (std::strcmp(mode, "sleep") == 0 && argc >= 3) {
#ifdef _WIN32
    Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
#else
    sleep(static_cast<unsigned>(std::atoi(argv[2])));
#endif
    return 0;
  }
  return 100;
}
