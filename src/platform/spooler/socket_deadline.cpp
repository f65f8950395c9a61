// The socket deadline's thread: it waits in poll for the watched socket's bytes until the
// silence or the deadline passes, or until another socket is set.
#include "platform/spooler/socket_deadline.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace korvane {
namespace {

// After bytes have come, the reader takes them; the socket is looked at again after this, so
// that bytes not yet read do not wake the thread over and over.
constexpr auto kSettle = std::chrono::milliseconds(20);

int millisecondsUntil(SocketDeadline::Clock::time_point until) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(until - SocketDeadline::Clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, 60000));
}

}  // namespace

SocketDeadline::~SocketDeadline() {
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake();
  if (thread_.joinable()) thread_.join();
  if (wake_ >= 0) ::close(wake_);
}

void SocketDeadline::arm(int socket, Clock::duration silence, Clock::time_point deadline) {
  {
    const std::lock_guard lock(mutex_);
    socket_ = socket;
    ++armed_;
    silence_ = silence;
    deadline_ = deadline;
    heard_ = Clock::now();
    passed_ = false;
    if (!thread_.joinable()) {
      wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      thread_ = std::thread([this] { watch(); });
    }
  }
  wake();
}

bool SocketDeadline::disarm() {
  const std::lock_guard lock(mutex_);
  socket_ = -1;
  return passed_;
}

void SocketDeadline::wake() {
  changed_.notify_one();
  const std::uint64_t one = 1;
  // Fails only when the counter is full, and then the thread wakes anyway.
  if (wake_ >= 0 && ::write(wake_, &one, sizeof one) < 0) return;
}

void SocketDeadline::watch() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (socket_ < 0) {
      changed_.wait(lock);
      continue;
    }
    const Clock::time_point until = std::min(deadline_, heard_ + silence_);
    if (Clock::now() >= until) {
      // Not closed: the descriptor stays the link's until it closes the connection itself.
      ::shutdown(socket_, SHUT_RDWR);
      socket_ = -1;
      passed_ = true;
      continue;
    }
    const unsigned long armed = armed_;
    pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
    lock.unlock();
    const int ready = ::poll(fds, 2, millisecondsUntil(until));
    std::uint64_t count;
    if (ready > 0 && (fds[1].revents & POLLIN) != 0 && ::read(wake_, &count, sizeof count) < 0) {
      continue;  // not reached: a counter that woke poll has a value to read
    }
    lock.lock();
    if (armed != armed_ || socket_ < 0) continue;  // watching another socket now, or none
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      socket_ = -1;  // the connection ended: the reader finds out for itself
    } else if ((fds[0].revents & POLLIN) != 0) {
      heard_ = Clock::now();
      changed_.wait_for(lock, kSettle);
    }
  }
}

}  // namespace korvane
