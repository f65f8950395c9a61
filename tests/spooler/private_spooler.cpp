// The tests' own cupsd: files laid out in a temporary folder, started and stopped by process id,
// and waits that block on inotify until the server or its printer writes something.
#include "private_spooler.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

extern char** environ;

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kStartTime = std::chrono::seconds(30);
constexpr auto kWaitTime = std::chrono::seconds(20);
constexpr int kStopMs = 10000;
constexpr const char* kTools =
    "cupsd lpadmin lpstat cupsenable cupsdisable cupsaccept cupsreject cancel";
constexpr const char* kInstall =
    "apt-get install --no-install-recommends cups-daemon cups-client cups-bsd";
// The administration tools live in sbin, which a test's PATH may lack.
constexpr const char* kToolPath = "export PATH=\"$PATH:/usr/sbin:/sbin\"; ";

// The test printer. It names itself when CUPS lists its backends; given a job it copies it to
// OUT/<job number>, or, as MODE says, pretends to be offline or out of paper (exit 4, which stops
// the queue) or fails the job (exit 1, which aborts it under the queue's error policy).
constexpr const char* kBackend = R"sh(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct korvanetest "Unknown" "korvane test printer"'
  exit 0
fi
case "$(cat 'MODE' 2>/dev/null)" in
  offline) echo "STATE: +offline-report" >&2; exit 4 ;;
  paper-out) echo "STATE: +media-empty-error" >&2; exit 4 ;;
  failing) echo "ERROR: the test printer fails this job" >&2; exit 1 ;;
esac
job="OUT/$(printf '%06d' "$1")"
cat ${6:+"$6"} > "$job.part" && mv "$job.part" "$job"
)sh";

// The process's spooler folder. libcups keeps the server it was first pointed at, so every
// private spooler of one process lives at the same place. Removed when the process ends.
const fs::path& processFolder() {
  static const struct Folder {
    Folder() {
      std::string name = (fs::temp_directory_path() / "korvane-cupsd-XXXXXX").string();
      if (mkdtemp(name.data()) != nullptr) path = name;
    }
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) fs::remove_all(path, ignored);
    }
    fs::path path;
  } folder;
  return folder.path;
}

// Runs a shell line; its exit status (-1 when it did not exit), with what it wrote in *output.
int shell(const std::string& line, std::string* output = nullptr) {
  FILE* pipe = popen((line + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text, fs::perms perms) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, perms);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// A TCP port on the loopback that nothing listens on just now.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  close(fd);
  return bound ? ntohs(address.sin_port) : 0;
}

// Wakes whenever a file in one of the folders is created, written or renamed.
class FolderWatch {
 public:
  explicit FolderWatch(const std::vector<fs::path>& folders)
      : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    for (const fs::path& folder : folders) {
      inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY);
    }
  }
  ~FolderWatch() { close(fd_); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Blocks until a file is written or the deadline passes; false at the deadline.
  bool wait(Clock::time_point deadline) const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char events[4096];
    while (read(fd_, events, sizeof events) > 0) {
    }
    return true;
  }

 private:
  int fd_;
};

}  // namespace

PrivateSpooler::PrivateSpooler() : root_(processFolder()) {
  if (geteuid() != 0) {
    fail("the test printer runs as root under cupsd, so these tests need root");
  } else if (root_.empty()) {
    fail("no temporary folder for cupsd");
  } else if (shell(std::string(kToolPath) + "for tool in " + kTools +
                   "; do command -v \"$tool\" || exit 1; done") != 0) {
    fail(std::string("cupsd and the CUPS tools are not installed (") + kInstall + ")");
  } else {
    start();
  }
}

PrivateSpooler::~PrivateSpooler() {
  stop();
}

void PrivateSpooler::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  kill(pid_, SIGCONT);  // a paused cupsd takes the signal only once it runs
  const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  pollfd ready{exited, POLLIN, 0};
  if (exited < 0 || poll(&ready, 1, kStopMs) <= 0) kill(pid_, SIGKILL);
  if (exited >= 0) close(exited);
  waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

// Never kill(0, ...): that would signal the test's own process group.
void PrivateSpooler::pause() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void PrivateSpooler::resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

void PrivateSpooler::setPrinter(const std::string& mode) const {
  writeFile(root_ / "printer-mode", mode, fs::perms::owner_read | fs::perms::owner_write);
}

bool PrivateSpooler::command(const std::string& line, std::string* output) const {
  return shell(kToolPath + line, output) == 0;
}

bool PrivateSpooler::waitFor(const std::function<bool()>& condition) const {
  const FolderWatch watch({root_ / "spool", root_ / "conf", root_ / "out"});
  const Clock::time_point deadline = Clock::now() + kWaitTime;
  while (!condition()) {
    if (!watch.wait(deadline)) return condition();
  }
  return true;
}

std::vector<std::string> PrivateSpooler::printed() const {
  std::vector<fs::path> jobs;
  for (const fs::directory_entry& entry : fs::directory_iterator(root_ / "out")) {
    if (entry.path().extension() != ".part") jobs.push_back(entry.path());
  }
  std::sort(jobs.begin(), jobs.end());
  std::vector<std::string> contents;
  for (const fs::path& job : jobs) contents.push_back(readFile(job));
  return contents;
}

void PrivateSpooler::start() {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(root_)) {
    fs::remove_all(entry.path(), ignored);
  }
  for (const char* folder :
       {"conf", "spool/tmp", "cache", "state", "log", "bin/backend", "out", "home"}) {
    fs::create_directories(root_ / folder);
  }
  std::string serverBin;
  if (shell("cups-config --serverbin", &serverBin) != 0) serverBin = "/usr/lib/cups";
  serverBin = firstLine(serverBin);
  // cupsd's own helpers (cups-exec runs every backend) from the system; backends only ours.
  for (const fs::directory_entry& entry : fs::directory_iterator(serverBin, ignored)) {
    if (entry.path().filename() != "backend") {
      fs::create_symlink(entry.path(), root_ / "bin" / entry.path().filename(), ignored);
    }
  }
  writeFiles();
  setPrinter("print");

  setenv("CUPS_SERVER", (root_ / "cups.sock").c_str(), 1);
  setenv("CUPS_SERVERROOT", (root_ / "conf").c_str(), 1);  // no client.conf, no lpoptions
  setenv("HOME", (root_ / "home").c_str(), 1);             // no user's lpoptions either
  unsetenv("LPDEST");
  unsetenv("PRINTER");

  std::string cupsd;
  shell(std::string(kToolPath) + "command -v cupsd", &cupsd);
  cupsd = firstLine(cupsd);
  const std::string conf = (root_ / "conf" / "cupsd.conf").string();
  const std::string files = (root_ / "conf" / "cups-files.conf").string();
  const std::string out = (root_ / "log" / "cupsd.out").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const char* argv[] = {cupsd.c_str(), "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
  const int spawned =
      posix_spawn(&pid_, cupsd.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = 0;
    fail("cannot start " + cupsd);
    return;
  }
  if (!waitUntilRunning()) return;
  std::string output;
  if (!command(std::string("lpadmin -p ") + kTestQueue +
                   " -E -v korvanetest:/ -o printer-error-policy=abort-job",
               &output) ||
      !command(std::string("lpadmin -d ") + kTestQueue, &output)) {
    fail("cannot set up the test queue: " + output);
  }
}

void PrivateSpooler::writeFiles() const {
  const std::string root = root_.string();
  const fs::perms readable = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::others_read;
  writeFile(root_ / "conf" / "cups-files.conf",
            "ServerRoot " + root + "/conf\n" + "RequestRoot " + root + "/spool\n" + "TempDir " +
                root + "/spool/tmp\n" + "CacheDir " + root + "/cache\n" + "StateDir " + root +
                "/state\n" + "ServerBin " + root + "/bin\n" + "ErrorLog " + root +
                "/log/error_log\n" + "AccessLog " + root + "/log/access_log\n" + "PageLog " + root +
                "/log/page_log\n" + "Printcap " + root + "/state/printcap\n" + "SystemGroup root\n",
            readable);
  // Job and queue changes are written at once, so a waiting test wakes on them.
  writeFile(root_ / "conf" / "cupsd.conf",
            "Listen " + root + "/cups.sock\n" + "Listen 127.0.0.1:" + std::to_string(freePort()) +
                "\n" + "LogLevel info\n" + "Browsing No\n" + "DirtyCleanInterval 0\n" +
                "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n",
            readable);
  std::string backend = replaceAll(kBackend, "MODE", (root_ / "printer-mode").string());
  backend = replaceAll(backend, "OUT/", (root_ / "out").string() + "/");
  // Mode 0700: cupsd runs such a backend as root.
  writeFile(root_ / "bin" / "backend" / "korvanetest", backend, fs::perms::owner_all);
}

bool PrivateSpooler::waitUntilRunning() {
  const FolderWatch watch({root_, root_ / "log", root_ / "conf"});
  const Clock::time_point deadline = Clock::now() + kStartTime;
  for (;;) {
    // lpstat's exit status does not tell; its words do.
    std::string state;
    command("lpstat -r", &state);
    if (state.find("is running") != std::string::npos) return true;
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = 0;
      fail("cupsd exited at start");
      return false;
    }
    if (!watch.wait(deadline)) {
      fail("cupsd did not start within 30 s");
      return false;
    }
  }
}

void PrivateSpooler::fail(const std::string& why) {
  stop();
  whyNot_ = why;
  if (root_.empty()) return;
  const std::string log =
      readFile(root_ / "log" / "error_log") + readFile(root_ / "log" / "cupsd.out");
  if (!log.empty())
    whyNot_ += "; cupsd said:\n" + log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
}

}  // namespace korvane::testing
