// Deadlines on a socket: once the spooler has sent nothing for a while, or a request has taken
// too long in all, the socket is shut down, so that whatever waits on it (libcups, whose waits
// start again at every byte a slow spooler trickles in) ends at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace korvane {

class SocketDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  SocketDeadline() = default;
  // Stops the watching thread.
  ~SocketDeadline();
  SocketDeadline(const SocketDeadline&) = delete;
  SocketDeadline& operator=(const SocketDeadline&) = delete;

  // Watches the socket, replacing what was watched before: it is shut down once nothing has come
  // in on it for silence, or at the deadline however much comes. The first call starts a thread
  // that waits in poll for the socket's bytes. Never blocks for long.
  void arm(int socket, Clock::duration silence, Clock::time_point deadline);
  // Stops watching; true when a deadline had passed and the socket was shut down.
  bool disarm();

 private:
  void watch();
  void wake();

  std::mutex mutex_;
  std::condition_variable changed_;
  int socket_ = -1;          // -1: nothing watched
  unsigned long armed_ = 0;  // counts the arms, so that a poll on an earlier socket is let go
  Clock::duration silence_{};
  Clock::time_point deadline_;
  Clock::time_point heard_;  // when the socket last had bytes to read, or was armed
  bool passed_ = false;
  bool quit_ = false;
  int wake_ = -1;  // an eventfd that ends the thread's poll at once
  std::thread thread_;
};

}  // namespace korvane
