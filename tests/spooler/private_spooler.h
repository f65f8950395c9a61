// A cupsd of the tests' own: configuration, spool, socket and port in a temporary folder, with one
// raw queue "korvane" as the server's default, printing to a test printer that writes each job to
// a file or pretends a fault. The process's libcups clients are pointed at it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvane::testing {

inline constexpr const char* kTestQueue = "korvane";

class PrivateSpooler {
 public:
  // Starts cupsd afresh in the process's spooler folder and sets up the queue. When cupsd is not
  // installed or will not start, running() is false and whyNot() says why.
  PrivateSpooler();
  // Stops cupsd by its process id.
  ~PrivateSpooler();
  PrivateSpooler(const PrivateSpooler&) = delete;
  PrivateSpooler& operator=(const PrivateSpooler&) = delete;

  bool running() const { return pid_ > 0; }
  const std::string& whyNot() const { return whyNot_; }

  // Ends cupsd and waits until it has exited.
  void stop();
  // Freezes and thaws cupsd, so that it takes connections but answers nothing.
  void pause();
  void resume();

  // What the test printer does with the next jobs: "print" (the default), "offline",
  // "paper-out" (both stop the queue) or "failing" (the job is aborted).
  void setPrinter(const std::string& mode) const;
  // Runs a line of the CUPS tools against this server; true when it exits with 0.
  bool command(const std::string& line, std::string* output = nullptr) const;
  // Blocks until the condition holds, checking it again each time the server or the printer
  // writes a file; false when it still fails after 20 seconds.
  bool waitFor(const std::function<bool()>& condition) const;
  // Every job the printer has written, in the order of job numbers.
  std::vector<std::string> printed() const;
  // The title of each of those jobs, as the spooler handed it to the printer.
  std::vector<std::string> titles() const;
  // What cupsd has written to its error log and its own output so far: its account of a request
  // it refused, for a failing test to show.
  std::string log() const;

 private:
  void start();
  void writeFiles() const;
  bool waitUntilRunning();
  void fail(const std::string& why);
  std::vector<std::filesystem::path> jobFiles() const;

  std::filesystem::path root_;
  pid_t pid_ = 0;
  std::string whyNot_;
};

}  // namespace korvane::testing
