// korvane-bench-xstart: the time from exec of the window program to its title picture on the
// screen of an Xvfb started with -fbdir: the first pixel of the window's lit colour in the
// server's frame buffer file. Prints the milliseconds (with --peak, then the program's peak
// resident memory in KB and the CPU milliseconds it used, at that moment), then ends the program.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// The window's lit colour 0xEEEEEE, in the frame buffer's bytes; nothing else on a black root
// (Xvfb -br) has it.
constexpr std::string_view kLit = "\xEE\xEE\xEE";
constexpr auto kTimeout = std::chrono::seconds(10);

bool lit(const char* frame, std::size_t size) {
  return ::memmem(frame, size, kLit.data(), kLit.size()) != nullptr;
}

// VmHWM of the process, in KB; -1 when it cannot be read.
long peakKb(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* status = std::fopen(path, "r");
  if (status == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  }
  std::fclose(status);
  return kb;
}

// The CPU time all the process's threads have run so far (their schedstat), in milliseconds; -1
// when it cannot be read.
double cpuMs(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
  DIR* tasks = ::opendir(path);
  if (tasks == nullptr) return -1;
  unsigned long long ns = 0;
  while (const dirent* task = ::readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    char statPath[sizeof path + sizeof task->d_name + 16];
    std::snprintf(statPath, sizeof statPath, "%s/%s/schedstat", path, task->d_name);
    if (FILE* stat = std::fopen(statPath, "r")) {
      unsigned long long ran = 0;
      if (std::fscanf(stat, "%llu", &ran) == 1) ns += ran;
      std::fclose(stat);
    }
  }
  ::closedir(tasks);
  return static_cast<double>(ns) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const bool peak = argc > 1 && std::strcmp(argv[1], "--peak") == 0;
  if (peak) {
    --argc;
    ++argv;
  }
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fputs("usage: korvane-bench-xstart [--peak] FRAMEBUFFER_FILE -- PROGRAM [ARGUMENTS...]\n",
               stderr);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    std::fprintf(stderr, "korvane-bench-xstart: cannot open %s\n", argv[1]);
    return 2;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) {
    std::fprintf(stderr, "korvane-bench-xstart: cannot map %s\n", argv[1]);
    return 2;
  }
  const char* frame = static_cast<const char*>(mapped);
  if (lit(frame, size)) {
    std::fputs("korvane-bench-xstart: the screen already shows the lit colour\n", stderr);
    return 2;
  }

  const Clock::time_point started = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[3], argv + 3);
    std::_Exit(127);
  }
  bool shown = false;
  while (!(shown = lit(frame, size)) && Clock::now() - started < kTimeout) {
    if (::waitpid(child, nullptr, WNOHANG) == child) {
      std::fputs("korvane-bench-xstart: the program ended before it showed its title\n", stderr);
      return 1;
    }
    ::usleep(100);
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  const long kb = peakKb(child);
  const double cpu = cpuMs(child);
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  if (!shown) {
    std::fputs("korvane-bench-xstart: no title picture within 10 s\n", stderr);
    return 1;
  }
  if (peak) {
    std::printf("%.3f %ld %.3f\n", ms, kb, cpu);
  } else {
    std::printf("%.3f\n", ms);
  }
  return 0;
}
