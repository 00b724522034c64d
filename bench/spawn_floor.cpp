// The floor of a build's process starts: runs PROGRAM SOURCE TARGET COUNT
// times one after the other, as diskloom starts its compressor (vfork and
// exec, then wait), and prints the seconds it took.
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: spawn_floor PROGRAM SOURCE TARGET COUNT\n");
    return 2;
  }
  long count = atol(argv[4]);
  char* arguments[] = {argv[1], argv[2], argv[3], nullptr};
  timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (long i = 0; i < count; ++i) {
    pid_t child;
    if (posix_spawn(&child, argv[1], nullptr, nullptr, arguments, environ) != 0)
      return 1;
    int status;
    waitpid(child, &status, 0);
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  printf("%.3f\n",
         (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9);
  return 0;
}
