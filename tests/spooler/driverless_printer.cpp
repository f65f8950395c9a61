// The emulated printer's three processes, each waited for until its log says it is ready.
#include "driverless_printer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "support/files.h"
#include "support/servers.h"
#include "support/shell.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

constexpr auto kStartTime = std::chrono::seconds(20);
constexpr const char* kTools = "ippeveprinter avahi-daemon dbus-daemon unshare";
constexpr const char* kInstall =
    "apt-get install --no-install-recommends cups-ipp-utils avahi-daemon dbus-daemon util-linux";
constexpr fs::perms kReadable =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

// A system bus of the test's own, open to every user: avahi owns its name there and ippeveprinter
// talks to it.
constexpr const char* kBusConf = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=BUS</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

// Announces on the loopback only, and nothing of the machine.
constexpr const char* kAvahiConf = R"([server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
[publish]
publish-hinfo=no
publish-workstation=no
)";

// avahi-daemon keeps its pid file at a fixed place; a private mount namespace with a fresh tmpfs
// there lets it start beside the machine's own daemon or another run of this test.
constexpr const char* kPrivateRun =
    "mkdir -p /run/avahi-daemon && mount -t tmpfs tmpfs /run/avahi-daemon && exec \"$0\" \"$@\"";

std::string which(const std::string& tool) {
  const std::string path = runShell("PATH=\"$PATH:/usr/sbin:/sbin\" command -v " + tool).output;
  return path.substr(0, path.find('\n'));
}

}  // namespace

DriverlessPrinter::DriverlessPrinter() {
  if (geteuid() != 0) {
    whyNot_ = "avahi-daemon needs root for its private mount";
  } else if (runShell(std::string("PATH=\"$PATH:/usr/sbin:/sbin\"; for tool in ") + kTools +
                      "; do command -v \"$tool\" || exit 1; done")
                 .status != 0) {
    whyNot_ = std::string("the emulated printer's tools are not installed (") + kInstall + ")";
  } else {
    root_ = folder_.emplace("printer").path();
    start();
  }
}

DriverlessPrinter::~DriverlessPrinter() {
  stop();
}

std::string DriverlessPrinter::uri() const {
  return "ipp://localhost:" + std::to_string(port_) + "/ipp/print";
}

std::vector<fs::path> DriverlessPrinter::documents() const {
  // Kept as <job number>-<job name>.pdf; what the print command wrote (.prn) is empty.
  std::vector<std::pair<long, fs::path>> numbered;
  for (const fs::directory_entry& entry : fs::directory_iterator(inbox())) {
    if (entry.path().extension() == ".pdf") {
      numbered.emplace_back(std::atol(entry.path().filename().c_str()), entry.path());
    }
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<fs::path> paths;
  for (const auto& [number, path] : numbered) paths.push_back(path);
  return paths;
}

void DriverlessPrinter::start() {
  fs::create_directories(root_ / "inbox");
  const std::string bus = (root_ / "bus").string();
  std::string busConf = kBusConf;
  busConf.replace(busConf.find("BUS"), 3, bus);
  writeFile(root_ / "bus.conf", busConf, kReadable);
  writeFile(root_ / "avahi.conf", kAvahiConf, kReadable);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
  port_ = freePort();
  // The print command ends each job at once; without one, ippeveprinter takes 5 to 15 seconds.
  if (!startLogged({which("dbus-daemon"), "--nofork", "--print-address",
                    "--config-file=" + (root_ / "bus.conf").string()},
                   "dbus", "unix:path=") ||
      !startLogged({which("unshare"), "-m", "--propagation", "private", "/bin/sh", "-c",
                    kPrivateRun, which("avahi-daemon"), "-f", (root_ / "avahi.conf").string(),
                    "--no-drop-root", "--no-chroot", "--no-rlimits"},
                   "avahi", "Server startup complete") ||
      !startLogged({which("ippeveprinter"), "-v", "-n", "localhost", "-p", std::to_string(port_),
                    "-d", inbox().string(), "-k", "-c", "/bin/true", "-f", "application/pdf",
                    "korvane test printer"},
                   "printer", "printer-uuid=")) {
    stop();
  }
}

// Starts one process with its log at <name>.log and blocks until the log holds the ready text;
// false, with the reason and the log's end in whyNot_, when it exits or stays silent.
bool DriverlessPrinter::startLogged(const std::vector<std::string>& argv, const std::string& name,
                                    const std::string& ready) {
  const fs::path log = root_ / (name + ".log");
  const FolderWatch watch({root_});
  const pid_t pid = spawnLogged(argv, log);
  if (pid == 0) {
    whyNot_ = "cannot start " + argv[0];
    return false;
  }
  pids_.push_back(pid);
  const auto deadline = std::chrono::steady_clock::now() + kStartTime;
  while (readFile(log).find(ready) == std::string::npos) {
    const bool exited = waitpid(pid, nullptr, WNOHANG) == pid;
    if (exited) pids_.pop_back();
    if (exited || !watch.wait(deadline)) {
      const std::string said = readFile(log);
      whyNot_ = argv[0] + (exited ? " exited at start" : " did not start within 20 s") +
                "; it said:\n" + said.substr(said.size() > 2000 ? said.size() - 2000 : 0);
      return false;
    }
  }
  return true;
}

void DriverlessPrinter::stop() {
  // The printer first, then avahi, then the bus they talk on.
  for (auto pid = pids_.rbegin(); pid != pids_.rend(); ++pid) stopProcess(*pid);
  pids_.clear();
}

}  // namespace korvane::testing
