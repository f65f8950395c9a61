// A spooler that answers every IPP request at once with success and the attributes of one
// printer, "desk", that takes jobs, and nothing else: no job number for a job it creates.
#pragma once

#include <filesystem>
#include <thread>

namespace korvane::testing {

class AnsweringSpooler {
 public:
  // Listens on a Unix socket at the path (what CUPS_SERVER names) from a thread of its own.
  explicit AnsweringSpooler(const std::filesystem::path& socket);
  // Stops the thread and closes every connection.
  ~AnsweringSpooler();
  AnsweringSpooler(const AnsweringSpooler&) = delete;
  AnsweringSpooler& operator=(const AnsweringSpooler&) = delete;

  bool listening() const { return listener_ >= 0; }

 private:
  void serve();

  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace korvane::testing
