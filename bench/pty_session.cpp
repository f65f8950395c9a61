// korvane-bench-pty: runs a program on a pseudo terminal of 80 x 25, types a plan's keys into it
// and reports, at each mark, the bytes the program wrote since the last mark and the time since
// exec. Used by bench/run to measure the terminal front end's start-up, traffic and peak memory.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Drives another program through a pseudo terminal and measures what it writes. After start has
// launched it, runPlan carries out the plan line by line and finish collects the exit status. They
// share one Session, and readSome alone reads from the terminal, adding to the byte buffer and
// setting the time of the last byte and the closed flag. Output is therefore counted only when
// some step reads it. A Failed goes up to main, which returns 1.
constexpr int kQuietMs = 40;           // a reply is over once the program has been quiet this long
constexpr int kReplyTimeoutMs = 3000;  // the longest a single key's reply may take to begin
constexpr int kUntilTimeoutMs = 10000;

const char kUsage[] =
    "usage: korvane-bench-pty PLAN -- PROGRAM [ARGUMENTS...]\n"
    "PLAN lines: 'until TEXT' reads until TEXT has arrived since the last mark; 'type KEYS' types\n"
    "them (\\r \\n \\e \\xHH \\\\ escapes); 'reply' reads until the program has been quiet for\n"
    "40 ms after writing; 'mark NAME' prints 'NAME BYTES MS' (bytes since the last mark, ms from\n"
    "exec to the last byte read); 'hwm NAME' prints 'NAME KB', the program's VmHWM; 'stop' sends\n"
    "it SIGTERM. The program must end after the plan.\n";

struct Failed {
  std::string message;
};

struct Session {
  int master = -1;
  pid_t child = -1;
  Clock::time_point started;
  Clock::time_point lastByte;
  std::string sinceMark;  // what the program wrote since the last mark
  bool closed = false;    // the program has let go of its terminal
  bool stopped = false;   // the plan has sent it SIGTERM
};

// '\x41B' becomes 'AB': the digits '41' are read as hex and skipped, then B is copied. A backslash
// at the very end is kept, while one before an unlisted character is dropped, which is also how a
// doubled backslash yields one.
std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 'e') {
      out += '\x1b';
    } else if (c == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

double msSince(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Reads what is there within timeoutMs; false on a timeout and once the program has closed its
// terminal.
bool readSome(Session& session, int timeoutMs) {
  if (session.closed) return false;
  pollfd fd{session.master, POLLIN, 0};
  const int ready = ::poll(&fd, 1, timeoutMs);
  if (ready < 0 && errno == EINTR) return false;
  if (ready < 0) throw Failed{std::string("poll: ") + std::strerror(errno)};
  if (ready == 0) return false;
  char bytes[65536];
  const ssize_t count = ::read(session.master, bytes, sizeof bytes);
  // On Linux a read from the master fails with EIO once no process holds the other end open, so an
  // error here counts as the program's closing, like an end of file.
  if (count <= 0) {
    session.closed = true;
    return false;
  }
  session.lastByte = Clock::now();
  session.sinceMark.append(bytes, static_cast<std::size_t>(count));
  return true;
}

int msLeft(Clock::time_point deadline) {
  // Rounded up so that 0 means the deadline has really passed: 0.3 ms left gives 1, where rounding
  // down would give 0 and fail early. Past the deadline the result is held at 0, since a negative
  // timeout makes poll wait without limit.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

void readUntil(Session& session, const std::string& text) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kUntilTimeoutMs);
  while (session.sinceMark.find(text) == std::string::npos) {
    if (msLeft(deadline) == 0 || session.closed) throw Failed{"'" + text + "' did not appear"};
    readSome(session, msLeft(deadline));
  }
}

// Works in two phases: up to 3 s for the first new byte, then reading until 40 ms pass without
// one. Output left unread from before the key would count as the reply, so the plan must read it
// first.
void readReply(Session& session) {
  const std::size_t before = session.sinceMark.size();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
  while (session.sinceMark.size() == before) {
    if (msLeft(deadline) == 0 || session.closed) throw Failed{"no reply to a key"};
    readSome(session, msLeft(deadline));
  }
  while (readSome(session, kQuietMs)) {
  }
}

void typeKeys(Session& session, const std::string& keys) {
  if (::write(session.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw Failed{"cannot type into the terminal"};
  }
}

// Works only while the program runs, since a process that has exited has no VmHWM line. From
// 'VmHWM:  5120 kB' it skips the six characters of the name, and strtol stops at the unit, giving
// 5120.
long peakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  throw Failed{"no VmHWM for the program"};
}

void start(Session& session, char** argv) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  // Taken before the fork, so creating the process is part of the times reported.
  session.started = Clock::now();
  session.child = ::forkpty(&session.master, nullptr, nullptr, &size);
  if (session.child < 0) throw Failed{std::string("forkpty: ") + std::strerror(errno)};
  if (session.child == 0) {
    ::execvp(argv[0], argv);
    std::fprintf(stderr, "korvane-bench-pty: cannot run %s: %s\n", argv[0], std::strerror(errno));
    std::_Exit(127);
  }
}

void runPlan(Session& session, std::istream& plan) {
  for (std::string line; std::getline(plan, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    // Only the first space separates, so 'type  5' types a space and then 5.
    const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "until") {
      readUntil(session, unescape(argument));
    } else if (verb == "type") {
      typeKeys(session, unescape(argument));
    } else if (verb == "reply") {
      readReply(session);
    } else if (verb == "mark") {
      std::printf("%s %zu %.3f\n", argument.c_str(), session.sinceMark.size(),
                  msSince(session.started, session.lastByte));
      session.sinceMark.clear();
    } else if (verb == "stop") {
      ::kill(session.child, SIGTERM);
      session.stopped = true;
    } else if (verb == "hwm") {
      std::printf("%s %ld\n", argument.c_str(), peakKilobytes(session.child));
    } else {
      throw Failed{"unknown plan line: " + line};
    }
  }
}

// Waits for the program's end (the plan has told it to leave); kills it when it does not.
int finish(Session& session) {
  // Tries for about 2 s, 200 rounds of 10 ms. Each round first empties the terminal, as a program
  // blocked on writing to a full one could not exit. Death by a signal is returned as a shell
  // does, 128 plus its number: 143 for SIGTERM.
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    while (readSome(session, 0)) {
    }
    if (::waitpid(session.child, &status, WNOHANG) == session.child) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::usleep(10000);
  }
  ::kill(session.child, SIGKILL);
  ::waitpid(session.child, nullptr, 0);
  throw Failed{"the program did not end"};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream plan(argv[1]);
  if (!plan) {
    std::fprintf(stderr, "korvane-bench-pty: cannot read %s\n", argv[1]);
    return 2;
  }
  // Line buffering lets each mark out at once even into a pipe; it has to be set before the first
  // output on stdout.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Session session;
  try {
    start(session, argv + 3);
    runPlan(session, plan);
    const int status = finish(session);
    // Death by SIGTERM is accepted only if the plan's own 'stop' sent it; without 'stop' the same
    // status is a failure.
    if (status != 0 && !(session.stopped && status == 128 + SIGTERM))
      throw Failed{"the program ended with status " + std::to_string(status)};
    return 0;
  } catch (const Failed& failed) {
    std::fprintf(stderr, "korvane-bench-pty: %s\n", failed.message.c_str());
    if (session.child > 0) {
      ::kill(session.child, SIGKILL);
      ::waitpid(session.child, nullptr, 0);
    }
    return 1;
  }
}
