// Running shell lines from tests: quoting a word for sh, and a line's exit status and output.
#pragma once

#include <string>

namespace korvane::testing {

// The text as one sh word: in single quotes, any quote inside closed and reopened.
std::string quoted(const std::string& text);

struct ShellRun {
  int status;          // the exit status, or 128 + the signal that ended it, as sh reports it
  std::string output;  // what it wrote to standard output and standard error, in order
};

// Runs the line with sh and blocks until it ends.
ShellRun runShell(const std::string& line);

}  // namespace korvane::testing
