// Work done as another user of the machine (nobody): in a child process, at the same time as the
// test, which runs as root, does its part; or by the test's own process, once root is given up.
#pragma once

#include <sys/types.h>

#include <functional>

namespace korvane::testing {

inline constexpr uid_t kNobody = 65534;

// Gives up root for the user nobody, for good: this process has no way back. False, with errno
// set, when the machine refuses (not root).
bool becomeNobody();

class AsNobody {
 public:
  static constexpr int kRefused = 255;  // the machine refused the change of user (not root)

  // Forks; the child gives up root for the user nobody and ends with what work returns (0..254).
  explicit AsNobody(const std::function<int()>& work);
  // Waits for the child.
  ~AsNobody();
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;

  // Whether the child is still at work; never blocks.
  bool running();
  // Blocks until the child ends: what work returned, kRefused, or 128 + the signal that killed
  // it (-1 when there was no child).
  int wait();

 private:
  bool reap(int options);

  pid_t pid_;
  int status_ = -1;
};

}  // namespace korvane::testing
