// An emulated IPP Everywhere printer of the tests' own: ippeveprinter on a loopback port, keeping
// every document it receives, with the DNS-SD daemon it needs to start (avahi on a D-Bus of its
// own). Everything is started and stopped by process id.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace korvane::testing {

class DriverlessPrinter {
 public:
  // Starts the bus, avahi and the printer in a new temporary folder. When one of them is not
  // installed or will not start, running() is false and whyNot() says why.
  DriverlessPrinter();
  // Stops them and removes the folder.
  ~DriverlessPrinter();
  DriverlessPrinter(const DriverlessPrinter&) = delete;
  DriverlessPrinter& operator=(const DriverlessPrinter&) = delete;

  bool running() const { return whyNot_.empty(); }
  const std::string& whyNot() const { return whyNot_; }
  // The printer's address, for a queue's device.
  std::string uri() const;
  // Where the documents arrive, for a FolderWatch.
  std::filesystem::path inbox() const { return root_ / "inbox"; }
  // Every document received (each a PDF), in the order of job numbers.
  std::vector<std::filesystem::path> documents() const;

 private:
  void start();
  bool startLogged(const std::vector<std::string>& argv, const std::string& name,
                   const std::string& ready);
  void stop();

  std::optional<TemporaryFolder> folder_;
  std::filesystem::path root_;  // the folder's path, empty when it was not made
  int port_ = 0;
  std::vector<pid_t> pids_;  // in the order started
  std::string whyNot_;
};

}  // namespace korvane::testing
