// Shell lines through popen, standard error joined to standard output.
#include "support/shell.h"

#include <sys/wait.h>

#include <cstdio>

namespace korvane::testing {

// Builds a word that sh reads back unchanged, and runs whole lines, reading their joined output to
// its end before pclose collects the status.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

ShellRun runShell(const std::string& line) {
  // The line feed ends the last command, so the line needs no semicolon before the brace.
  FILE* pipe = ::popen(("{ " + line + "\n} 2>&1").c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  ShellRun run{0, {}};
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return run;
}

}  // namespace korvane::testing
