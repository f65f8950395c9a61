// A spooler that answers every request one byte at a time, a pause before each, and never comes
// to the end of its answer: each of libcups' own waits starts again at every byte it sends.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>

#include "support/socket_server.h"

namespace korvane::testing {

class TricklingSpooler {
 public:
  // Listens on a Unix socket at the path (what CUPS_SERVER names) from a thread of its own.
  TricklingSpooler(const std::filesystem::path& socket, std::chrono::milliseconds pause);
  TricklingSpooler(const TricklingSpooler&) = delete;
  TricklingSpooler& operator=(const TricklingSpooler&) = delete;

  bool listening() const { return server_.listening(); }
  // How many bytes of answers it has sent so far, on every connection together.
  long bytesSent() const { return sent_.load(); }

 private:
  void serve();

  std::chrono::milliseconds pause_;
  std::atomic<long> sent_{0};
  SocketServer server_;  // last: its thread is stopped before the fields it uses go
};

}  // namespace korvane::testing
