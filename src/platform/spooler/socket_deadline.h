// A hard deadline on a socket: once it passes, the socket is shut down, so that whatever waits on
// it (libcups, whose waits start again at every byte a slow spooler trickles in) ends at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace korvane {

class SocketDeadline {
 public:
  SocketDeadline() = default;
  // Stops the watching thread.
  ~SocketDeadline();
  SocketDeadline(const SocketDeadline&) = delete;
  SocketDeadline& operator=(const SocketDeadline&) = delete;

  // Watches the socket until the deadline, replacing what was watched before. The first call
  // starts a thread that sleeps until a deadline passes. Never blocks for long.
  void arm(int socket, std::chrono::steady_clock::time_point deadline);
  // Stops watching; true when the deadline had passed and the socket was shut down.
  bool disarm();

 private:
  void watch();

  std::mutex mutex_;
  std::condition_variable changed_;
  int socket_ = -1;  // -1: nothing watched
  std::chrono::steady_clock::time_point deadline_;
  bool passed_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace korvane
