// Child processes for the end-to-end tests: started in a folder and environment of their own,
// waited for with a time limit, and ended when the test process ends.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace korvane::testing {

struct ChildOptions {
  std::vector<std::string> argv;      // argv[0] is looked up on PATH when it has no slash
  std::string folder;                 // working folder; empty keeps the test's own
  std::vector<std::string> setEnv;    // "NAME=value", added to the test's environment
  std::vector<std::string> unsetEnv;  // names removed from it
  std::string stdinPath = "/dev/null";
  std::string stdoutPath = "/dev/null";
  std::string stderrPath = "/dev/null";
  int passFd = -1;  // a descriptor the child keeps under the same number
};

// Starts the child; it is sent SIGTERM should the test process die first. Throws
// std::runtime_error when it cannot be started.
pid_t startChild(const ChildOptions& options);

// Blocks until the child ends or the seconds pass. Returns its exit status, 128 + the signal
// that ended it, or -1 after the time ran out, in which case the child has been killed.
int waitChild(pid_t pid, int seconds);

// Runs the child to its end (within the seconds) and returns waitChild's result.
int runChild(const ChildOptions& options, int seconds);

// The full path of a program on PATH, or empty text when there is none.
std::string findOnPath(const std::string& name);

}  // namespace korvane::testing
