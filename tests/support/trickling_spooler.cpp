// The trickling spooler's thread: it takes connections, reads and forgets what they send, and at
// every pause sends each of them the next byte of an answer whose header never ends.
#include "support/trickling_spooler.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace korvane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The answer's next byte: a status line, then one header line that goes on for ever.
char answerByte(std::size_t at) {
  static const std::string kStart = "HTTP/1.1 200 OK\r\nX-Trickle: ";
  return at < kStart.size() ? kStart[at] : 'a';
}

struct Connection {
  int socket;
  std::size_t sent = 0;
};

}  // namespace

TricklingSpooler::TricklingSpooler(const std::filesystem::path& socket,
                                   std::chrono::milliseconds pause)
    : pause_(pause), server_(socket) {
  if (server_.listening()) server_.start([this] { serve(); });
}

void TricklingSpooler::serve() {
  std::vector<Connection> connections;
  Clock::time_point next = Clock::now() + pause_;
  for (;;) {
    std::vector<pollfd> fds = {{server_.stopEnd(), POLLIN, 0}, {server_.listener(), POLLIN, 0}};
    for (const Connection& connection : connections) fds.push_back({connection.socket, POLLIN, 0});
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    ::poll(fds.data(), fds.size(), left > 0 ? static_cast<int>(left) : 0);
    if (fds[0].revents != 0) break;
    // The connections polled, from the last, so that closing one leaves the others' places.
    for (std::size_t i = fds.size() - 2; i-- > 0;) {
      if (fds[2 + i].revents == 0) continue;
      char request[4096];
      if (::recv(connections[i].socket, request, sizeof request, MSG_DONTWAIT) <= 0) {
        ::close(connections[i].socket);
        connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    if (fds[1].revents != 0) {
      const int accepted = ::accept4(server_.listener(), nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted >= 0) connections.push_back({accepted});
    }
    if (Clock::now() < next) continue;
    next += pause_;
    for (Connection& connection : connections) {
      const char byte = answerByte(connection.sent);
      if (::send(connection.socket, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) {
        ++connection.sent;
        ++sent_;
      }
    }
  }
  for (const Connection& connection : connections) ::close(connection.socket);
}

}  // namespace korvane::testing
