// The socket deadline's thread: it sleeps until the deadline of the socket watched, or until
// another is set.
#include "platform/spooler/socket_deadline.h"

#include <sys/socket.h>

namespace korvane {

SocketDeadline::~SocketDeadline() {
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void SocketDeadline::arm(int socket, std::chrono::steady_clock::time_point deadline) {
  {
    const std::lock_guard lock(mutex_);
    socket_ = socket;
    deadline_ = deadline;
    passed_ = false;
    if (!thread_.joinable()) thread_ = std::thread([this] { watch(); });
  }
  changed_.notify_one();
}

bool SocketDeadline::disarm() {
  const std::lock_guard lock(mutex_);
  socket_ = -1;
  return passed_;
}

void SocketDeadline::watch() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (socket_ < 0) {
      changed_.wait(lock);
    } else if (std::chrono::steady_clock::now() < deadline_) {
      changed_.wait_until(lock, deadline_);
    } else {
      // Not closed: the descriptor stays the link's until it closes the connection itself.
      ::shutdown(socket_, SHUT_RDWR);
      socket_ = -1;
      passed_ = true;
    }
  }
}

}  // namespace korvane
