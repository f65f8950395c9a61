// The real spooler link against a spooler that trickles its answers, a byte at a time: it is
// waited for while it sends, each request still ends by its deadline as a printer time-out, and
// the user's end of the program ends a print that waits on it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "console/frontend.h"
#include "platform/spooler/cups_link.h"
#include "platform/spooler/spooler_printer_port.h"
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

class Trickling : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(spooler.listening()) << socketPath(); }
  // Waits in the link, in seconds, till the first byte's answer ends.
  template <typename Body>
  static double secondsOf(Body body) {
    const Clock::time_point start = Clock::now();
    body();
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  // A byte every GetParam() ms: slower than libcups' silence of 0.1 s, or faster, so that the
  // link's own wait never ends.
  TricklingSpooler spooler{socketPath(), milliseconds(GetParam())};
};

TEST_P(Trickling, ARequestEndsAtItsDeadlineAsATimeOut) {
  // Never silent for the 1.5 s that would count as no answer: only the request's own deadline
  // ends the wait.
  SpoolerPrinterPort port(makeCupsLink({750, 1.5, 2}));
  PrinterStatus status = PrinterStatus::kReady;
  const double seconds = secondsOf([&] { status = port.send('R'); });
  EXPECT_EQ(status, PrinterStatus::kTimeout);
  EXPECT_GE(seconds, 2);   // a spooler on its way is waited for
  EXPECT_LT(seconds, 15);  // but not a minute, nor without end
  EXPECT_GT(spooler.bytesSent(), 0);
  // The next report asks again, and gets the same.
  EXPECT_EQ(port.send('R'), PrinterStatus::kTimeout);
}

TEST_P(Trickling, EndingTheProgramEndsAPrintThatWaits) {
  // The user asks for the end once the spooler has begun its answer. Where it falls silent now
  // and then, that is seen at once, long before the request's deadline; where it trickles on,
  // once the deadline cuts the request.
  const bool silences = GetParam() > 100;
  SpoolerWaits waits{750, 3, silences ? 30.0 : 2.0, [&] { return spooler.bytesSent() >= 3; }};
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

INSTANTIATE_TEST_SUITE_P(Spooler, Trickling, ::testing::Values(300, 20), [](const auto& info) {
  return info.param > 100 ? std::string("SlowerThanSilence") : std::string("FasterThanSilence");
});

}  // namespace
}  // namespace korvane::testing
