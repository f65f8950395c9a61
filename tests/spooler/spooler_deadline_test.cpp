// The real spooler link against spoolers of the tests' own. Against one that trickles its answers a
// byte at a time each request still ends by its deadline as a printer time-out, and the user's end
// of the program ends a print that waits on it. One that takes a job without giving its number
// has not taken it. And a host name whose name server never answers is given up at the deadline.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "answering_spooler.h"
#include "console/frontend.h"
#include "platform/spooler/cups_link.h"
#include "platform/spooler/spooler_printer_port.h"
#include "support/file_faults.h"
#include "support/files.h"
#include "support/temporary_folder.h"
#include "support/trickling_spooler.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The process's spooler socket: libcups keeps the server it was first pointed at.
const fs::path& socketPath() {
  static const TemporaryFolder folder("trickle");
  static const fs::path path = [] {
    fs::create_directory(folder.path() / "home");
    ::setenv("CUPS_SERVER", (folder.path() / "spooler.sock").c_str(), 1);
    ::setenv("CUPS_SERVERROOT", folder.path().c_str(), 1);  // no client.conf
    ::setenv("HOME", (folder.path() / "home").c_str(), 1);  // no lpoptions
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    return folder.path() / "spooler.sock";
  }();
  return path;
}

// Waits in the link, in seconds, till the first byte's answer ends.
template <typename Body>
double secondsOf(Body body) {
  const Clock::time_point start = Clock::now();
  body();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class Trickling : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(spooler.listening()) << socketPath(); }

  // A byte every GetParam() ms: slower than libcups' silence of 0.1 s, or faster, so that the
  // link's own wait never ends.
  TricklingSpooler spooler{socketPath(), milliseconds(GetParam())};
};

TEST_P(Trickling, ARequestEndsAtItsDeadlineAsATimeOut) {
  SpoolerPrinterPort port(makeCupsLink({750, 2}));
  PrinterStatus status = PrinterStatus::kReady;
  const double seconds = secondsOf([&] { status = port.send('R'); });
  EXPECT_EQ(status, PrinterStatus::kTimeout);
  EXPECT_GE(seconds, 2);
  EXPECT_LT(seconds, 15);  // not a minute, nor without end
  EXPECT_GT(spooler.bytesSent(), 0);
  // The next report asks again, and gets the same.
  EXPECT_EQ(port.send('R'), PrinterStatus::kTimeout);
}

TEST_P(Trickling, EndingTheProgramEndsAPrintThatWaits) {
  // The user asks for the end once the spooler has begun its answer. Where it falls silent now
  // and then, that is seen at once, long before the request's deadline; where it trickles on,
  // once the deadline cuts the request.
  const bool silences = GetParam() > 100;
  SpoolerWaits waits{750, silences ? 30.0 : 2.0, [&] { return spooler.bytesSent() >= 3; }};
  SpoolerPrinterPort port(makeCupsLink(waits));
  bool ended = false;
  const double seconds = secondsOf([&] {
    try {
      port.send('R');
    } catch (const ProgramEnded&) {
      ended = true;
    }
  });
  EXPECT_TRUE(ended);
  EXPECT_LT(seconds, 15);
}

TEST(AnsweringSpooler, AJobTakenWithoutANumberIsAnIoError) {
  // Without its number the job can be neither followed nor cancelled: it is not taken as sent.
  const AnsweringSpooler spooler(socketPath());
  ASSERT_TRUE(spooler.listening()) << socketPath();
  SpoolerPrinterPort port(makeCupsLink());
  PrinterStatus status = PrinterStatus::kReady;
  for (const char c : std::string("REPORT\r\n")) {
    if (status == PrinterStatus::kReady) status = port.send(static_cast<std::uint8_t>(c));
  }
  EXPECT_EQ(status, PrinterStatus::kIoError);  // once the line gives the job its title
}

TEST(SilentNameServer, TheSpoolersHostIsLookedUpWithinTheRequestsDeadline) {
  KORVANE_IN_PRIVATE_MOUNTS();
  // A name server of the test's own on a loopback address of its own: it takes every question
  // and answers none, and the resolver would wait 30 s for each.
  const int server = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr.s_addr =
      htonl(0x7F000000u | (static_cast<std::uint32_t>(::getpid()) & 0xFFFFFF));
  if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    GTEST_SKIP() << "cannot listen on a loopback address for name questions: "
                 << std::strerror(errno);
  char text[INET_ADDRSTRLEN];
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  const fs::path folder = privateMountFolder();
  writeFile(folder / "resolv.conf", std::string("nameserver ") + text + "\noptions timeout:30\n");
  if (::mount((folder / "resolv.conf").c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "cannot put a resolv.conf of the test's own in place: " << std::strerror(errno);
  fs::create_directory(folder / "home");
  ::setenv("CUPS_SERVER", "spooler.korvane.test", 1);
  ::setenv("CUPS_SERVERROOT", folder.c_str(), 1);  // no client.conf
  ::setenv("HOME", (folder / "home").c_str(), 1);  // no lpoptions
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
  for (const bool ending : {false, true}) {
    SCOPED_TRACE(ending ? "the user ends the program" : "no end asked for");
    SpoolerWaits waits{750, 2};
    if (ending) waits.endRequested = [asked = 0]() mutable { return ++asked > 3; };
    SpoolerPrinterPort port(makeCupsLink(waits));
    bool ended = false;
    PrinterStatus status = PrinterStatus::kReady;
    const double seconds = secondsOf([&] {
      try {
        status = port.send('R');
      } catch (const ProgramEnded&) {
        ended = true;
      }
    });
    EXPECT_EQ(ended, ending);
    EXPECT_EQ(status, ending ? PrinterStatus::kReady : PrinterStatus::kTimeout);
    EXPECT_LT(seconds, 15);
  }
  ::close(server);
}

INSTANTIATE_TEST_SUITE_P(Spooler, Trickling, ::testing::Values(300, 20), [](const auto& info) {
  return info.param > 100 ? std::string("SlowerThanSilence") : std::string("FasterThanSilence");
});

}  // namespace
}  // namespace korvane::testing
