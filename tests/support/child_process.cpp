// Starting and waiting for child processes in the end-to-end tests.
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace korvane::testing {

namespace {

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void becomeChild(const ChildOptions& options, pid_t parent,
                              const std::vector<char*>& argv, char** env) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A parent that died before the prctl call took effect sends no signal, so a changed parent id
  // ends the child here.
  if (::getppid() != parent) ::_exit(127);
  const int in = ::open(options.stdinPath.c_str(), O_RDONLY);
  const int out = ::open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(options.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0) ::_exit(127);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  // Clears close-on-exec, so the descriptor stays open under the same number in the new program.
  if (options.passFd >= 0) ::fcntl(options.passFd, F_SETFD, 0);
  // Comes after the opens, so relative paths for the three standard streams are resolved in the
  // parent's folder, not in this one.
  if (!options.folder.empty() && ::chdir(options.folder.c_str()) != 0) ::_exit(127);
  ::execve(argv[0], argv.data(), env);
  ::_exit(127);
}

// Inherited entries named in unsetEnv or setEnv are left out before setEnv is appended, so a name
// in both lists ends up set, and a replaced name does not appear twice.
std::vector<std::string> childEnvironment(const ChildOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool drop = false;
    for (const std::string& unset : options.unsetEnv) drop = drop || unset == name;
    for (const std::string& set : options.setEnv)
      drop = drop || set.substr(0, set.find('=')) == name;
    if (!drop) env.push_back(text);
  }
  env.insert(env.end(), options.setEnv.begin(), options.setEnv.end());
  return env;
}

}  // namespace

pid_t startChild(const ChildOptions& options) {
  if (options.argv.empty()) throw std::runtime_error("no program to start");
  std::vector<std::string> args = options.argv;
  if (args[0].find('/') == std::string::npos) args[0] = findOnPath(args[0]);
  if (args[0].empty()) throw std::runtime_error(options.argv[0] + " is not on PATH");
  // These pointers, like those in env below, point into the strings of args and envText, which
  // must stay unchanged until the fork. Building them here keeps allocation out of the child.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText = childEnvironment(options);
  std::vector<char*> env;
  for (std::string& entry : envText) env.push_back(entry.data());
  env.push_back(nullptr);

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) becomeChild(options, parent, argv, env.data());
  return pid;
}

int waitChild(pid_t pid, int seconds) {
  // A pidfd turns the child's end into something poll can wait for with a time limit.
  bool timedOut = false;
  // Without a pidfd the time limit is dropped, and waitpid below blocks until the child ends.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd ready{pidfd, POLLIN, 0};
    timedOut = ::poll(&ready, 1, seconds * 1000) == 0;
    ::close(pidfd);
    if (timedOut) ::kill(pid, SIGKILL);
  }
  int status = 0;
  // A child killed at the limit is still reaped here, but gives -1 rather than the 137 (128 + 9)
  // its SIGKILL would give.
  if (::waitpid(pid, &status, 0) != pid || timedOut) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int runChild(const ChildOptions& options, int seconds) {
  return waitChild(startChild(options), seconds);
}

std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // With "/usr/bin:/bin" (13 characters) start goes 0, 9, 14: the last folder has no colon after
  // it, so end is the string's size and the next start passes it.
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    // An empty entry in PATH is skipped, not taken as the current folder.
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace korvane::testing
