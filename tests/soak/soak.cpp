// korvane-soak: runs korvane-replay through long mixed key scripts in temporary folders and checks
// that nothing builds up: the peak memory beyond what the key script itself takes stays flat from
// the first count of passes to the last, no descriptor is left open at exit, and the driver files,
// the final screen and the printer bytes are those of a one-cycle run of the same passes.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using korvane::testing::readFile;
using korvane::testing::writeFile;

// Twenty menu passes: every design with its graph and report, dimensions, port lengths, saves
// and loads of three files, refused keys and answers, and three failures (53, 11, 6). Every
// answer is typed, so each cycle leaves the files and the printer as the one before.
constexpr const char* kCycle =
    "1TEST\n6\n30\n36\n22\n41\n1\n45\nyn"             // driver, printed
    "8SOAKA\n"                                        // save
    "0a<F1><Esc>2OPT\n0.4\n2\n30\ny0\n-1\n1.5\nnyy "  // refused keys and volumes, printed, graph
    "5 "                                              // dimensions
    "60.05\n3\n35\n2\nx"                              // a port, after one refused diameter
    "3MOD\n0.4\n2\n30\n1.5\n35\n P"                   // modified, graph, printed
    "4SEAL\n0.35\n2\n30\n0.707\nnyxnnynnn"            // sealed, graph, printed
    "8SOAKB\n"
    "7SOAKA\n"
    "7NOSUCH\n"                   // 53
    "1ZERO\n6\n30\n36\n30\n30\n"  // 11
    "6999999999999999999E306\n"   // 6
    "7SOAKB\n"
    "2BIG\n0.3\n5\n25\nnnn"
    "4S2\n0.4\n1\n40\n0.8\nnnn"
    "5x"
    "8SOAKC\n"
    "3M2\n0.3\n3\n25\n2\n30\n RM3\n0.3\n3\n25\n2\n30\n x"  // repeated once
    "7SOAKC\n"
    "62\n30\n1\nx";
constexpr long kPassesPerCycle = 20;
// Peak memory may differ by a few pages from run to run; anything more is growth.
constexpr long kAllowedGrowthKb = 256;

struct Run {
  long passes = 0;
  double seconds = 0;
  long peakKb = 0;                      // VmHWM at exit
  std::vector<std::string> openAtExit;  // what each descriptor still open at exit points to
  std::map<std::string, std::string> driverFiles;
  std::string screen;
  std::string printer;
};

long statusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  throw std::runtime_error("no " + field + " for process " + std::to_string(pid));
}

std::vector<std::string> openDescriptors(pid_t pid) {
  std::vector<std::string> open;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code error;
    open.push_back(entry.path().filename().string() + " -> " +
                   fs::read_symlink(entry.path(), error).string());
  }
  return open;
}

// Runs korvane-replay in folder, with only the standard streams open, under ptrace: it stops once
// more just before it exits, when its descriptors and its peak memory can still be read.
void runTraced(const std::string& replay, const fs::path& folder, Run& run) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0 || !std::freopen("/dev/null", "r", stdin) ||
        !std::freopen("errors.txt", "w", stderr) || ::close_range(3, ~0U, 0) != 0 ||
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
      std::_Exit(126);
    }
    ::execl(replay.c_str(), "korvane-replay", "--keys", "keys.txt", "--screen", "screen.txt",
            "--printer", "printer.bin", static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);  // stopped at its exec
  if (!WIFSTOPPED(status)) throw std::runtime_error("korvane-replay did not start");
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  int signal = 0;
  for (;;) {
    ::ptrace(PTRACE_CONT, pid, nullptr, signal);
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      run.peakKb = statusKb(pid, "VmHWM");
      run.openAtExit = openDescriptors(pid);
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("korvane-replay failed: " + readFile(folder / "errors.txt"));
  }
}

// The keys: the title key, then cycles of the twenty passes; with exitFirst, item 9 comes first,
// so the run holds the same key script and takes none of it.
Run runCycles(const std::string& replay, long cycles, bool exitFirst) {
  const korvane::testing::TemporaryFolder made("soak");
  const fs::path& folder = made.path();
  std::string keys = exitFirst ? " 9" : " ";
  for (long i = 0; i < cycles; ++i) keys += kCycle;
  writeFile(folder / "keys.txt", keys);

  Run run;
  run.passes = cycles * kPassesPerCycle;
  const auto start = std::chrono::steady_clock::now();
  runTraced(replay, folder, run);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".DRI") {
      run.driverFiles[entry.path().filename().string()] = readFile(entry.path());
    }
  }
  run.screen = readFile(folder / "screen.txt");
  run.printer = readFile(folder / "printer.bin");
  return run;
}

bool onlyStandardStreams(const Run& run) {
  for (const std::string& open : run.openAtExit) {
    if (open.rfind("0 ", 0) != 0 && open.rfind("1 ", 0) != 0 && open.rfind("2 ", 0) != 0) {
      return false;
    }
  }
  return true;
}

std::string repeated(const std::string& text, long times) {
  std::string all;
  all.reserve(text.size() * times);
  for (long i = 0; i < times; ++i) all += text;
  return all;
}

}  // namespace

// korvane-soak REPLAY [PASSES...]: the counts of passes (whole cycles of twenty) to compare,
// 10000 and 100000 by default. For each: its peak memory, that of an idle run holding the same
// key script, the difference (the growth compared), and the descriptors open at exit. Exit status
// 0 when nothing built up, 1 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: korvane-soak KORVANE-REPLAY [PASSES...]\n");
    return 2;
  }
  const std::string replay = fs::absolute(argv[1]).string();
  std::vector<long> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::atol(argv[i]));
  if (counts.empty()) counts = {10000, 100000};

  try {
    const Run once = runCycles(replay, 1, false);
    std::printf("%10s %9s %12s %14s %12s  %s\n", "passes", "seconds", "VmHWM kB", "idle kB",
                "growth kB", "open at exit");
    bool sound = true;
    long firstGrowth = -1;
    for (const long passes : counts) {
      const long cycles = passes / kPassesPerCycle;
      const Run run = runCycles(replay, cycles, false);
      const Run idle = runCycles(replay, cycles, true);
      const long growth = run.peakKb - idle.peakKb;
      if (firstGrowth < 0) firstGrowth = growth;
      std::string open;
      for (const std::string& descriptor : run.openAtExit) open += descriptor + "; ";
      std::printf("%10ld %9.2f %12ld %14ld %12ld  %s\n", run.passes, run.seconds, run.peakKb,
                  idle.peakKb, growth, open.c_str());
      const struct {
        bool holds;
        const char* what;
      } checks[] = {
          {onlyStandardStreams(run), "a descriptor beyond the standard streams is open at exit"},
          {run.driverFiles == once.driverFiles, "the driver files differ from a one-cycle run's"},
          {run.screen == once.screen, "the final screen differs from a one-cycle run's"},
          {run.printer == repeated(once.printer, cycles),
           "the printer bytes are not those of one cycle, repeated"},
          {growth <= firstGrowth + kAllowedGrowthKb, "peak memory grows with the passes"},
      };
      for (const auto& check : checks) {
        if (!check.holds) {
          std::printf("  FAILED: %s\n", check.what);
          sound = false;
        }
      }
    }
    std::printf("driver files: %zu, printer bytes a cycle: %zu\n", once.driverFiles.size(),
                once.printer.size());
    return sound ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "korvane-soak: %s\n", error.what());
    return 1;
  }
}
