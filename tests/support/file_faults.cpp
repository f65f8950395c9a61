// File-size limits through setrlimit, private mount namespaces through unshare(1), mounts and
// the immutable flag through their system calls, a block device's request size through sysfs, the
// user nobody through another_user.
#include "support/file_faults.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "support/another_user.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/temporary_folder.h"

namespace korvane::testing {

namespace fs = std::filesystem;

// Produces real file-system failures through the kernel. runInPrivateMounts starts this same
// executable again under unshare, with an environment variable naming a folder. privateMountFolder
// reads that variable back, and the mount helpers put their mount points below it, so they belong
// in the inner run only. FileSizeLimit and setImmutable do not use the variable.
constexpr const char* kInsideVariable = "KORVANE_PRIVATE_MOUNTS";

// Lowers only the soft limit and keeps the hard one, so the destructor can raise it again without
// privilege.
FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &old_);
  // By default SIGXFSZ kills the process; with the signal ignored, the write returns an error
  // instead.
  oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, old_.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &old_);
  ::signal(SIGXFSZ, oldHandler_);
}

namespace {

// The reason a GoogleTest run's output gives for its skip (what follows its "Skipped" line), or the
// whole output when it gives none.
std::string skipReason(const std::string& output) {
  // In "a.cpp:7: Skipped\nno root\n\n[  SKIPPED ] S.T" the text between the two marks is "no
  // root\n", and trimming leaves "no root".
  const std::string mark = ": Skipped\n";
  const std::size_t from = output.find(mark);
  const std::size_t to = output.find("\n[  SKIPPED ]", from);
  if (from == std::string::npos || to == std::string::npos) return output;
  const std::string reason = output.substr(from + mark.size(), to - from - mark.size());
  return reason.substr(0, reason.find_last_not_of('\n') + 1);
}

}  // namespace

fs::path privateMountFolder() {
  const char* folder = std::getenv(kInsideVariable);
  return folder == nullptr ? fs::path() : fs::path(folder);
}

OuterRun runInPrivateMounts(const std::string& test) {
  if (std::getenv(kInsideVariable) != nullptr) return {true, false, 0, ""};
  // Tries the namespace on a command that does nothing, so a refusal becomes a skip and not a test
  // failure.
  const ShellRun probe = runShell("unshare -m --propagation private true");
  if (probe.status != 0) {
    return {false, true, probe.status,
            "cannot make a private mount namespace here (needs root): " + probe.output};
  }
  const TemporaryFolder folder("mounts");
  // Resolved here, because /proc/self/exe opened by unshare would name unshare and not this
  // program.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const ShellRun inner =
      runShell(std::string(kInsideVariable) + "=" + quoted(folder.path().string()) +
               " unshare -m --propagation private " + quoted(self) + " --gtest_filter=" + test);
  OuterRun run{false, false, inner.status, inner.output};
  // GoogleTest exits with 0 for a skipped test too, so the output has to tell.
  run.skipped = run.status == 0 && run.output.find("[  SKIPPED ]") != std::string::npos;
  if (run.skipped) run.output = "inside a private mount namespace: " + skipReason(run.output);
  // Status 0 also results when the filter matches no test; without this check such a run would
  // count as passed.
  if (run.status == 0 && !run.skipped &&
      run.output.find("[  PASSED  ] 1 test.") == std::string::npos) {
    run.status = -1;
    run.output = "the run inside the namespace did not run this test:\n" + run.output;
  }
  return run;
}

fs::path mountTmpfs(const std::string& name, const std::string& options) {
  const fs::path point = privateMountFolder() / name;
  fs::create_directories(point);
  if (::mount("korvane-test", point.c_str(), "tmpfs", 0, options.c_str()) != 0) return {};
  return point;
}

fs::path mountExt4Image(const fs::path& backing, const std::string& name, const std::string& size,
                        const std::string& options, std::string& why) {
  const fs::path image = backing / (name + ".img");
  const fs::path point = privateMountFolder() / name;
  fs::create_directories(point);
  // The steps are joined with &&, so the first one to fail ends the chain and its message reaches
  // why.
  const ShellRun made = runShell("truncate -s " + size + " " + quoted(image.string()) +
                                 " && mkfs.ext4 -q -F -b 4096 -O ^has_journal " + options + " " +
                                 quoted(image.string()) + " && mount -o loop " +
                                 quoted(image.string()) + " " + quoted(point.string()));
  if (made.status == 0) return point;
  why = made.output;
  return {};
}

bool writeOnePageARequest(const fs::path& point) {
  struct stat info;
  if (::stat(point.c_str(), &info) != 0) return false;
  const std::string device =
      std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
  const fs::path limit = "/sys/dev/block/" + device + "/queue/max_sectors_kb";
  const long page = ::sysconf(_SC_PAGESIZE);
  // With 4096-byte pages this writes 4. A refused write throws nothing here, so the value is read
  // back to see whether it took.
  std::ofstream(limit) << page / 1024 << std::flush;
  std::ifstream back(limit);
  long kilobytes = 0;
  return back >> kilobytes && kilobytes * 1024 == page;
}

bool remountReadOnly(const fs::path& point) {
  return ::mount(nullptr, point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool asNobodyIn(const std::string& mount, const std::string& options,
                const std::vector<RootOwnedFile>& files, std::string& why) {
  const fs::path point = mountTmpfs(mount, options);
  if (point.empty()) {
    why = "cannot mount a tmpfs: " + std::string(std::strerror(errno));
    return false;
  }
  const auto check = [](bool done, const std::string& what) {
    if (!done) throw std::runtime_error(what + ": " + std::strerror(errno));
  };
  check(::chmod(privateMountFolder().c_str(), 0755) == 0, "cannot open the mount folder to all");
  // Writing the files, setting their modes and changing directory come before becomeNobody, while
  // the run still has root's rights.
  for (const RootOwnedFile& file : files) {
    writeFile(point / file.name, file.bytes);
    check(::chmod((point / file.name).c_str(), file.mode) == 0,
          "cannot change the mode of " + file.name);
  }
  check(::chdir(point.c_str()) == 0, "cannot change into " + point.string());
  if (!becomeNobody()) {
    why = "cannot change to the user nobody: " + std::string(std::strerror(errno));
    return false;
  }
  return true;
}

bool setImmutable(const fs::path& path, bool immutable) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, and read access is enough for the flag
  // ioctls.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // Changes one bit of the flags just read, so the file's other attributes survive. If reading
  // them failed, done is false and nothing is written back.
  flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

}  // namespace korvane::testing
