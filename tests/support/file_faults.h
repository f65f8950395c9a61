// Real file-system faults for the disk and driver-file tests: write faults from a file-size limit,
// and running a test again inside a private mount namespace, where it may mount tiny or read-only
// file systems that vanish with it even if it dies, and go on there as the user nobody.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::testing {

// While it lives, a write past byte `bytes` of any file fails with EFBIG (the write that crosses
// the limit is cut short first): a real write fault at an exact byte.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

// Where a test run inside the namespace may mount: a folder the outer run made and removes.
// Empty outside the namespace.
std::filesystem::path privateMountFolder();

struct OuterRun {
  bool inside = false;   // this is the run inside the namespace: go on with the test
  bool skipped = false;  // the machine refused, or the inner run skipped
  int status = 0;
  std::string output;
};

// Outside the namespace: runs the test of that name (suite.name) of this same program again
// under `unshare -m --propagation private` and reports how it went, with the inner run's own
// reason when it skipped. Inside: says so, and the test goes on.
OuterRun runInPrivateMounts(const std::string& test);

// Opens a test that needs mounts: the outer run ends here with the inner run's verdict.
#define KORVANE_IN_PRIVATE_MOUNTS()                                                    \
  do {                                                                                 \
    const auto* test_ = ::testing::UnitTest::GetInstance()->current_test_info();       \
    const ::korvane::testing::OuterRun outer = ::korvane::testing::runInPrivateMounts( \
        std::string(test_->test_suite_name()) + "." + test_->name());                  \
    if (outer.skipped) GTEST_SKIP() << outer.output;                                   \
    if (!outer.inside) {                                                               \
      EXPECT_EQ(outer.status, 0) << outer.output;                                      \
      return;                                                                          \
    }                                                                                  \
  } while (0)

// Mounts a tmpfs with options (such as "size=16k") on a new folder under the private mount
// folder; empty, with errno set, when the mount is refused. Inside the namespace only.
std::filesystem::path mountTmpfs(const std::string& name, const std::string& options);

// Makes an ext4 image of size bytes (as truncate(1) reads it: "2M") in the folder backing, with
// blocks of one page, no journal and the further mkfs.ext4 options given, and mounts it through a
// loop device on a new folder under the private mount folder. Empty, with what refused it in why,
// when it cannot. Inside the namespace only.
std::filesystem::path mountExt4Image(const std::filesystem::path& backing, const std::string& name,
                                     const std::string& size, const std::string& options,
                                     std::string& why);

// Makes the block device mounted at point take writes one page a request. A loop device reports a
// request that fits only in part into its full backing file as done, the rest lost without an
// error; so a disk that fills at the sync must be written a page at a time, each page then fitting
// whole or failing. False when refused.
bool writeOnePageARequest(const std::filesystem::path& point);

// Remounts a mount point read-only; false when refused.
bool remountReadOnly(const std::filesystem::path& point);

// A file root leaves in a folder before handing the folder over, with its mode.
struct RootOwnedFile {
  std::string name;
  std::string bytes;
  mode_t mode;
};

// Mounts a tmpfs with options (its root folder's mode among them: "size=64k,mode=1777") on a new
// folder mount under the private mount folder, which every user may then pass through; writes the
// files there as root, changes into it and becomes the user nobody for the rest of this run, with
// no way back. False, with what refused it in why, when the mount or the change of user is
// refused; throws std::runtime_error when a file cannot be written or given its mode. Inside the
// namespace only.
bool asNobodyIn(const std::string& mount, const std::string& options,
                const std::vector<RootOwnedFile>& files, std::string& why);

// Sets or clears the immutable flag (what `chattr +i` sets): even root may then not change it.
bool setImmutable(const std::filesystem::path& path, bool immutable);

}  // namespace korvane::testing
