// A spooler that answers every IPP request at once with success and the attributes of one
// printer, "desk", that takes jobs, and nothing else: no job number for a job it creates.
#pragma once

#include <filesystem>

#include "support/socket_server.h"

namespace korvane::testing {

class AnsweringSpooler {
 public:
  // Listens on a Unix socket at the path (what CUPS_SERVER names) from a thread of its own.
  explicit AnsweringSpooler(const std::filesystem::path& socket);
  AnsweringSpooler(const AnsweringSpooler&) = delete;
  AnsweringSpooler& operator=(const AnsweringSpooler&) = delete;

  bool listening() const { return server_.listening(); }

 private:
  void serve();

  SocketServer server_;  // stopped (and its connections closed) when the spooler goes
};

}  // namespace korvane::testing
