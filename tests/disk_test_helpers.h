// Helpers for the disk and driver-file tests: a temporary working folder, real write faults from a
// file-size limit, and running a test again inside a private mount namespace, where it may mount
// tiny or read-only file systems that vanish with it even if it dies.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::testing {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// The names in a directory, sorted; hidden ones too, so a left temporary file shows.
inline std::vector<std::string> namesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The descriptors this process holds open, to show that a dialogue closed its file.
inline std::size_t openDescriptors() {
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// A new folder, or the one given, as the current directory while the object lives; the folder
// made here is removed afterwards.
class WorkingFolder {
 public:
  WorkingFolder() : old_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-disk-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    owned_ = true;
    std::filesystem::current_path(path_);
  }
  explicit WorkingFolder(std::filesystem::path path)
      : old_(std::filesystem::current_path()), path_(std::move(path)) {
    std::filesystem::current_path(path_);
  }
  ~WorkingFolder() {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    if (owned_) std::filesystem::remove_all(path_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string read(const std::string& name) const { return readFile(path_ / name); }
  void write(const std::string& name, const std::string& bytes) const {
    writeFile(path_ / name, bytes);
  }
  std::vector<std::string> names(const std::string& directory = ".") const {
    return namesIn(path_ / directory);
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
  bool owned_ = false;
};

// While it lives, a write past byte `bytes` of any file fails with EFBIG (the write that crosses
// the limit is cut short first): a real write fault at an exact byte.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

// --- Private mount namespaces --------------------------------------------------------------

constexpr const char* kInsideVariable = "KORVANE_PRIVATE_MOUNTS";

// Where a test run inside the namespace may mount: a folder the outer run made and removes.
inline std::filesystem::path privateMountFolder() {
  const char* folder = std::getenv(kInsideVariable);
  return folder == nullptr ? std::filesystem::path() : std::filesystem::path(folder);
}

struct OuterRun {
  bool inside = false;   // this is the run inside the namespace: go on with the test
  bool skipped = false;  // the machine refused, or the inner run skipped
  int status = 0;
  std::string output;
};

// Runs a shell command line; what every part of it writes, both streams, is its output.
inline OuterRun runShell(const std::string& command) {
  OuterRun run;
  FILE* pipe = ::popen(("{ " + command + "; } 2>&1").c_str(), "r");
  if (pipe == nullptr) return {false, true, -1, "popen failed"};
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return run;
}

// The reason a GoogleTest run's output gives for its skip (what follows its "Skipped" line), or the
// whole output when it gives none.
inline std::string skipReason(const std::string& output) {
  const std::string mark = ": Skipped\n";
  const std::size_t from = output.find(mark);
  const std::size_t to = output.find("\n[  SKIPPED ]", from);
  if (from == std::string::npos || to == std::string::npos) return output;
  const std::string reason = output.substr(from + mark.size(), to - from - mark.size());
  return reason.substr(0, reason.find_last_not_of('\n') + 1);
}

// Outside the namespace: runs this same test again under `unshare -m --propagation private` and
// reports how it went, with the inner run's own reason when it skipped. Inside: says so, and the
// test goes on.
inline OuterRun runInPrivateMounts() {
  if (std::getenv(kInsideVariable) != nullptr) return {true, false, 0, ""};
  const OuterRun probe = runShell("unshare -m --propagation private true");
  if (probe.status != 0) {
    return {false, true, probe.status,
            "cannot make a private mount namespace here (needs root): " + probe.output};
  }
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string folder = (std::filesystem::temp_directory_path() / "korvane-mounts-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return {false, true, -1, "mkdtemp failed"};
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  OuterRun run = runShell(std::string(kInsideVariable) + "='" + folder +
                          "' unshare -m --propagation private '" + self +
                          "' --gtest_filter=" + test->test_suite_name() + "." + test->name());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  run.skipped = run.status == 0 && run.output.find("[  SKIPPED ]") != std::string::npos;
  if (run.skipped) run.output = "inside a private mount namespace: " + skipReason(run.output);
  if (run.status == 0 && !run.skipped &&
      run.output.find("[  PASSED  ] 1 test.") == std::string::npos) {
    run.status = -1;
    run.output = "the run inside the namespace did not run this test:\n" + run.output;
  }
  return run;
}

// Opens a test that needs mounts: the outer run ends here with the inner run's verdict.
#define KORVANE_IN_PRIVATE_MOUNTS()                                                      \
  do {                                                                                   \
    const ::korvane::testing::OuterRun outer = ::korvane::testing::runInPrivateMounts(); \
    if (outer.skipped) GTEST_SKIP() << outer.output;                                     \
    if (!outer.inside) {                                                                 \
      EXPECT_EQ(outer.status, 0) << outer.output;                                        \
      return;                                                                            \
    }                                                                                    \
  } while (0)

// Mounts a tmpfs with options (such as "size=16k") on a new folder under the private mount folder.
// Inside the namespace only.
inline std::filesystem::path mountTmpfs(const std::string& name, const std::string& options) {
  const std::filesystem::path point = privateMountFolder() / name;
  std::filesystem::create_directories(point);
  if (::mount("korvane-test", point.c_str(), "tmpfs", 0, options.c_str()) != 0) return {};
  return point;
}

inline bool remountReadOnly(const std::filesystem::path& point) {
  return ::mount(nullptr, point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Sets or clears the immutable flag (what `chattr +i` sets): even root may then not change it.
inline bool setImmutable(const std::filesystem::path& path, bool immutable) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

}  // namespace korvane::testing
