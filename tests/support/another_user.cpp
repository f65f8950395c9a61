// Changing to the user nobody, and the child process that works as that user.
#include "support/another_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane::testing {

bool becomeNobody() {
  // Groups go first, while the process is still root: after setresuid it could no longer change
  // them.
  return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
         ::setresuid(kNobody, kNobody, kNobody) == 0;
}

AsNobody::AsNobody(const std::function<int()>& work) : pid_(::fork()) {
  // The parent returns here, and so does a failed fork, with pid_ at -1.
  if (pid_ != 0) return;
  ::_exit(becomeNobody() ? work() : kRefused);
}

AsNobody::~AsNobody() {
  wait();
}

bool AsNobody::running() {
  return pid_ > 0 && status_ < 0 && !reap(WNOHANG);
}

int AsNobody::wait() {
  // A status of 0 or more means the child is already reaped, so its id is not waited for again.
  if (pid_ > 0 && status_ < 0) reap(0);
  return status_;
}

bool AsNobody::reap(int options) {
  int raw = 0;
  const pid_t done = ::waitpid(pid_, &raw, options);
  if (done == 0) return false;
  // A child killed by signal 9 gives 137.
  status_ = done < 0 ? -1 : WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}

}  // namespace korvane::testing
