// The tests' own cupsd: files laid out in a temporary folder, started and stopped by process id,
// and waits that block on inotify until the server or its printer writes something.
#include "private_spooler.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "support/files.h"
#include "support/servers.h"
#include "support/shell.h"
#include "support/temporary_folder.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kStartTime = std::chrono::seconds(30);
constexpr auto kWaitTime = std::chrono::seconds(20);
constexpr const char* kTools =
    "cupsd lpadmin lpstat cupsenable cupsdisable cupsaccept cupsreject cancel";
constexpr const char* kInstall =
    "apt-get install --no-install-recommends cups-daemon cups-client cups-bsd";
// The administration tools live in sbin, which a test's PATH may lack.
constexpr const char* kToolPath = "export PATH=\"$PATH:/usr/sbin:/sbin\"; ";

// The test printer. It names itself when CUPS lists its backends; given a job it copies it to
// OUT/<job number>, with the job's title beside it in OUT/<job number>.title, or, as MODE says,
// pretends to be offline or out of paper (exit 4, which stops the queue) or fails the job (exit 1,
// which aborts it under the queue's error policy).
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
printf '%s' "$3" > "$job.title"
cat ${6:+"$6"} > "$job.part" && mv "$job.part" "$job"
)sh";

// The process's spooler folder. libcups keeps the server it was first pointed at, so every
// private spooler of one process lives at the same place. Removed when the process ends.
const fs::path& processFolder() {
  static const struct Folder : TemporaryFolder {
    Folder() : TemporaryFolder("cupsd") {
      // Open to every user to pass: cupsd runs its filters as its own user.
      std::error_code ignored;
      fs::permissions(path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add,
                      ignored);
    }
  } folder;
  return folder.path();
}

std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

}  // namespace

PrivateSpooler::PrivateSpooler() : root_(processFolder()) {
  if (geteuid() != 0) {
    fail("the test printer runs as root under cupsd, so these tests need root");
  } else if (runShell(std::string(kToolPath) + "for tool in " + kTools +
                      "; do command -v \"$tool\" || exit 1; done")
                 .status != 0) {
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
  stopProcess(pid_);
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
  const ShellRun run = runShell(kToolPath + line);
  if (output != nullptr) *output = run.output;
  return run.status == 0;
}

bool PrivateSpooler::waitFor(const std::function<bool()>& condition) const {
  const FolderWatch watch({root_ / "spool", root_ / "conf", root_ / "out"});
  const Clock::time_point deadline = Clock::now() + kWaitTime;
  while (!condition()) {
    if (!watch.wait(deadline)) return condition();
  }
  return true;
}

// The files of the jobs the printer has written whole, in the order of job numbers.
std::vector<fs::path> PrivateSpooler::jobFiles() const {
  std::vector<fs::path> jobs;
  for (const fs::directory_entry& entry : fs::directory_iterator(root_ / "out")) {
    if (entry.path().extension().empty()) jobs.push_back(entry.path());
  }
  std::sort(jobs.begin(), jobs.end());
  return jobs;
}

std::vector<std::string> PrivateSpooler::printed() const {
  std::vector<std::string> contents;
  for (const fs::path& job : jobFiles()) contents.push_back(readFile(job));
  return contents;
}

std::vector<std::string> PrivateSpooler::titles() const {
  std::vector<std::string> titles;
  for (const fs::path& job : jobFiles()) titles.push_back(readFile(job.string() + ".title"));
  return titles;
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
  const ShellRun serverBinRun = runShell("cups-config --serverbin");
  const std::string serverBin =
      serverBinRun.status == 0 ? firstLine(serverBinRun.output) : "/usr/lib/cups";
  // cupsd's own helpers (cups-exec runs every backend) and filters from the system; of the
  // backends only ours and ipp, for a network printer on the loopback.
  for (const fs::directory_entry& entry : fs::directory_iterator(serverBin, ignored)) {
    if (entry.path().filename() != "backend") {
      fs::create_symlink(entry.path(), root_ / "bin" / entry.path().filename(), ignored);
    }
  }
  fs::create_symlink(fs::path(serverBin) / "backend" / "ipp", root_ / "bin" / "backend" / "ipp",
                     ignored);
  writeFiles();
  setPrinter("print");

  setenv("CUPS_SERVER", (root_ / "cups.sock").c_str(), 1);
  setenv("CUPS_SERVERROOT", (root_ / "conf").c_str(), 1);  // no client.conf, no lpoptions
  setenv("HOME", (root_ / "home").c_str(), 1);             // no user's lpoptions either
  unsetenv("LPDEST");
  unsetenv("PRINTER");

  const std::string cupsd = firstLine(runShell(std::string(kToolPath) + "command -v cupsd").output);
  const std::string conf = (root_ / "conf" / "cupsd.conf").string();
  const std::string files = (root_ / "conf" / "cups-files.conf").string();
  pid_ = spawnLogged({cupsd, "-f", "-c", conf, "-s", files}, root_ / "log" / "cupsd.out");
  if (pid_ == 0) {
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
  const std::string said = log();
  if (!said.empty())
    whyNot_ += "; cupsd said:\n" + said.substr(said.size() > 2000 ? said.size() - 2000 : 0);
}

std::string PrivateSpooler::log() const {
  return readFile(root_ / "log" / "error_log") + readFile(root_ / "log" / "cupsd.out");
}

}  // namespace korvane::testing
