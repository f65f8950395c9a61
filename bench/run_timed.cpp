// korvane-bench-time: runs a program to its end and prints "WALL_MS CPU_MS PEAK_KB": the time from
// fork to its end, its user and system time, and its peak resident memory (the kernel's VmHWM,
// handed over by wait4 once the program has gone). The program inherits standard input and output.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double ms(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--") != 0) {
    std::fputs("usage: korvane-bench-time -- PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[2], argv + 2);
    std::fprintf(stderr, "korvane-bench-time: cannot run %s: %s\n", argv[2], std::strerror(errno));
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) {
    std::perror("korvane-bench-time");
    return 1;
  }
  const double wall =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "korvane-bench-time: %s failed\n", argv[2]);
    return 1;
  }
  std::printf("%.3f %.3f %ld\n", wall, ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss);
  return 0;
}
