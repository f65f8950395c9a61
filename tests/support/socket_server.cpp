// The test servers' listening socket and the thread that serves it.
#include "support/socket_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace korvane::testing {

// Opens a listening Unix socket and runs the caller's function on a thread until the object is
// destroyed. If a step of the constructor fails, listener_ stays or returns to -1, which
// listening() reports. The destructor writes to the pipe, joins the thread and only then closes
// the descriptors it may be polling.
SocketServer::SocketServer(const std::filesystem::path& socket) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socket.string();
  // The path must be shorter than sun_path, as its terminating null is copied too.
  if (path.size() >= sizeof address.sun_path || ::pipe2(stop_, O_CLOEXEC) != 0) return;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());  // an earlier test's
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0) {
    ::close(listener_);
    listener_ = -1;
  }
}

void SocketServer::start(std::function<void()> serve) {
  thread_ = std::thread(std::move(serve));
}

SocketServer::~SocketServer() {
  if (thread_.joinable()) {
    [[maybe_unused]] const ssize_t ignored = ::write(stop_[1], "x", 1);
    thread_.join();
  }
  if (listener_ >= 0) ::close(listener_);
  for (const int end : stop_) {
    if (end >= 0) ::close(end);
  }
}

}  // namespace korvane::testing
