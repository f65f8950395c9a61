// The answering spooler's thread: it reads each request's HTTP header and IPP body whole, then
// sends the one answer, with the request's own number.
#include "answering_spooler.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace korvane::testing {
namespace {

void addAttribute(std::string& body, char tag, const std::string& name, const std::string& value) {
  body += tag;
  body += static_cast<char>(name.size() >> 8);
  body += static_cast<char>(name.size() & 0xFF);
  body += name;
  body += static_cast<char>(value.size() >> 8);
  body += static_cast<char>(value.size() & 0xFF);
  body += value;
}

// Success, for the request numbered by the four bytes given.
std::string answerTo(const std::string& requestId) {
  std::string body = std::string("\x02\x00\x00\x00", 4) + requestId;
  body += '\x01';  // operation attributes
  addAttribute(body, '\x47', "attributes-charset", "utf-8");
  addAttribute(body, '\x48', "attributes-natural-language", "en");
  body += '\x04';  // printer attributes
  addAttribute(body, '\x42', "printer-name", "desk");
  addAttribute(body, '\x45', "printer-uri-supported", "ipp://localhost/printers/desk");
  addAttribute(body, '\x23', "printer-state", std::string("\x00\x00\x00\x03", 4));  // idle
  addAttribute(body, '\x22', "printer-is-accepting-jobs", "\x01");
  body += '\x03';  // the end
  return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct Connection {
  int socket;
  std::string input;       // what came and has not been answered
  bool continued = false;  // the request under way was told to send its body
};

// Sends every answer the connection's input holds whole, and keeps the rest; false once the
// connection cannot take them.
bool answerWhole(Connection& connection) {
  std::string& input = connection.input;
  const int socket = connection.socket;
  for (;;) {
    const std::size_t end = input.find("\r\n\r\n");
    if (end == std::string::npos) return true;
    std::string header = input.substr(0, end);
    for (char& c : header) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t length = header.find("content-length:");
    const std::size_t bodySize =
        length == std::string::npos ? 0 : std::strtoul(header.c_str() + length + 15, nullptr, 10);
    if (header.find("expect: 100-continue") != std::string::npos && !connection.continued) {
      const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
      if (::send(socket, go.data(), go.size(), MSG_NOSIGNAL) < 0) return false;
      connection.continued = true;
    }
    if (input.size() < end + 4 + bodySize || bodySize < 8) return true;
    const std::string answer = answerTo(input.substr(end + 4 + 4, 4));
    input.erase(0, end + 4 + bodySize);
    connection.continued = false;
    if (::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(answer.size())) {
      return false;
    }
  }
}

}  // namespace

AnsweringSpooler::AnsweringSpooler(const std::filesystem::path& socket) : server_(socket) {
  if (server_.listening()) server_.start([this] { serve(); });
}

void AnsweringSpooler::serve() {
  std::vector<Connection> connections;
  for (;;) {
    std::vector<pollfd> fds = {{server_.stopEnd(), POLLIN, 0}, {server_.listener(), POLLIN, 0}};
    for (const Connection& connection : connections) fds.push_back({connection.socket, POLLIN, 0});
    ::poll(fds.data(), fds.size(), -1);
    if (fds[0].revents != 0) break;
    // From the last, so that closing one leaves the others' places.
    for (std::size_t i = fds.size() - 2; i-- > 0;) {
      if (fds[2 + i].revents == 0) continue;
      Connection& connection = connections[i];
      char bytes[4096];
      const ssize_t count = ::recv(connection.socket, bytes, sizeof bytes, MSG_DONTWAIT);
      if (count > 0) connection.input.append(bytes, static_cast<std::size_t>(count));
      if (count <= 0 || !answerWhole(connection)) {
        ::close(connection.socket);
        connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    if (fds[1].revents != 0) {
      const int accepted = ::accept4(server_.listener(), nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted >= 0) connections.push_back({accepted, {}, false});
    }
  }
  for (const Connection& connection : connections) ::close(connection.socket);
}

}  // namespace korvane::testing
