// What a test's own server on a Unix socket needs: the listening socket, a thread that serves it
// and a way to stop that thread.
#pragma once

#include <filesystem>
#include <functional>
#include <thread>

namespace korvane::testing {

class SocketServer {
 public:
  // Listens on a Unix socket at the path, an earlier test's socket there removed first.
  explicit SocketServer(const std::filesystem::path& socket);
  // Stops the serving thread (its stop end becomes readable) and waits for it, then closes.
  ~SocketServer();
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;

  // Runs serve on a thread of its own; serve returns once stopEnd() is readable. Only when
  // listening().
  void start(std::function<void()> serve);
  bool listening() const { return listener_ >= 0; }
  int listener() const { return listener_; }
  // Readable once the server is to stop: serve polls it beside its connections.
  int stopEnd() const { return stop_[0]; }

 private:
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace korvane::testing
