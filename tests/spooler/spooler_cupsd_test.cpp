// Printing through a real cupsd of the tests' own: reports arrive byte for byte, each stretch of
// output is one job, and a stopped, silent or faulty spooler or printer gives the right status.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>

#include "console/printer_stream.h"
#include "platform/printer/system_printer.h"
#include "platform/spooler/cups_link.h"
#include "platform/spooler/spooler_printer_port.h"
#include "private_spooler.h"
#include "state/failure.h"

namespace korvane::testing {
namespace {

using Clock = std::chrono::steady_clock;
using Jobs = std::vector<std::string>;

// Waits so long that a status that came from one of them would take half a minute at least, and
// that a cupsd slowed down by a busy machine is still waited for: what these tests look at is
// what reaches the spooler, not how long the link waits.
const SpoolerWaits kPatient{60000, 60};

class RealSpooler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!spooler.running()) GTEST_SKIP() << "no cupsd for this test: " << spooler.whyNot();
  }
  // A failure shows what cupsd said meanwhile: a refusal the status alone does not explain.
  void TearDown() override {
    if (HasFailure()) std::cerr << "cupsd said:\n" << spooler.log() << '\n';
  }
  // Sends the text byte by byte; the first status that is not kReady, or kReady.
  PrinterStatus send(const std::string& text) {
    for (const char c : text) {
      const PrinterStatus status = port.send(static_cast<std::uint8_t>(c));
      if (status != PrinterStatus::kReady) return status;
    }
    return PrinterStatus::kReady;
  }
  bool waitForJobs(std::size_t count) {
    return spooler.waitFor([&] { return spooler.printed().size() >= count; });
  }
  bool queueStopped() {
    std::string state;
    return spooler.command(std::string("lpstat -p ") + kTestQueue, &state) &&
           state.find("disabled") != std::string::npos;
  }
  bool noJobUnderWay() {
    std::string jobs;
    return spooler.command("lpstat -o", &jobs) && jobs.empty();
  }

  PrivateSpooler spooler;
  SpoolerPrinterPort port{makeCupsLink(kPatient)};
};

TEST_F(RealSpooler, AReportArrivesByteForByte) {
  PrinterStream printer(port);
  printer.printText("OPTIMUM VENTED BOX FOR WOOFER 10");
  printer.printEndLine();
  printer.printText(std::string(100, '#'));  // longer than a line: an empty line first, then wrap
  printer.printEndLine();
  printer.finishJob();
  ASSERT_TRUE(waitForJobs(1));
  EXPECT_EQ(spooler.printed(), Jobs{"OPTIMUM VENTED BOX FOR WOOFER 10\r\n\r\n" +
                                    std::string(80, '#') + "\r\n" + std::string(20, '#') + "\r\n"});
}

TEST_F(RealSpooler, EachStretchOfOutputIsAJobOfItsOwn) {
  const std::string longReport(2 * kSpoolerChunkBytes + 100, 'L');
  EXPECT_EQ(send("FIRST\r\n"), PrinterStatus::kReady);
  port.finishJob();
  port.finishJob();  // nothing sent since: no job
  EXPECT_EQ(send(longReport), PrinterStatus::kReady);
  port.finishJob();
  ASSERT_TRUE(waitForJobs(2));
  EXPECT_EQ(spooler.printed(), (Jobs{"FIRST\r\n", longReport}));
}

TEST_F(RealSpooler, AStoppedSpoolerIsOutOfPaperAtOnce) {
  spooler.stop();
  PrinterStream printer(port);
  const Clock::time_point start = Clock::now();
  std::int16_t code = 0;
  try {
    printer.printText("REPORT");
  } catch (const Failure& failure) {
    code = failure.code;
  }
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));  // not by waiting
  EXPECT_EQ(code, kPrinterOutOfPaper);
}

struct QueueCase {
  const char* name;
  const char* command;
};

void PrintTo(const QueueCase& c, std::ostream* out) {
  *out << c.name;
}

class UnavailableQueue : public RealSpooler, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(UnavailableQueue, IsOutOfPaperAtTheFirstByteAtOnce) {
  ASSERT_TRUE(spooler.command(std::string(GetParam().command) + " " + kTestQueue));
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(port.send('R'), PrinterStatus::kPaperOut);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));  // not by waiting
  port.finishJob();
  EXPECT_TRUE(noJobUnderWay());
}

INSTANTIATE_TEST_SUITE_P(RealSpooler, UnavailableQueue,
                         ::testing::Values(QueueCase{"Disabled", "cupsdisable"},
                                           QueueCase{"Rejecting", "cupsreject"},
                                           QueueCase{"NoDefaultDestination", "lpadmin -x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealSpooler, AJobTheSpoolerRefusesIsAnIoError) {
  ASSERT_TRUE(spooler.command(std::string("lpadmin -u deny:root -p ") + kTestQueue));
  EXPECT_EQ(send("R\r\n"), PrinterStatus::kIoError);  // at the job's creation
  port.finishJob();
  EXPECT_TRUE(noJobUnderWay());
}

TEST_F(RealSpooler, ASilentSpoolerIsATimeOut) {
  SpoolerPrinterPort quick(makeCupsLink({750, 0.2}));
  spooler.pause();
  EXPECT_EQ(quick.send('R'), PrinterStatus::kTimeout);
  spooler.resume();
}

TEST_F(RealSpooler, ASpoolerGoneMidJobIsAnIoError) {
  ASSERT_EQ(send("R\r\n"), PrinterStatus::kReady);  // the job is created
  spooler.stop();
  for (std::size_t n = 4; n < kSpoolerChunkBytes; ++n)
    ASSERT_EQ(port.send('R'), PrinterStatus::kReady);
  EXPECT_EQ(port.send('R'), PrinterStatus::kIoError);  // the first chunk cannot go out
}

TEST_F(RealSpooler, AJobThePrinterFailsIsReportedAtTheNextReport) {
  spooler.setPrinter("failing");
  EXPECT_EQ(send("LOST\r\n"), PrinterStatus::kReady);
  port.finishJob();
  ASSERT_TRUE(spooler.waitFor([&] { return noJobUnderWay(); }));
  spooler.setPrinter("print");
  EXPECT_EQ(port.send('N'), PrinterStatus::kIoError);
  EXPECT_EQ(send("AGAIN\r\n"), PrinterStatus::kReady);
  port.finishJob();
  ASSERT_TRUE(waitForJobs(1));
  EXPECT_EQ(spooler.printed(), Jobs{"AGAIN\r\n"});
}

class StoppingPrinter : public RealSpooler, public ::testing::WithParamInterface<const char*> {};

// The queue stops and keeps the job; the next report finds it stopped; once it is enabled again
// the kept job prints, then the new one.
TEST_P(StoppingPrinter, StopsTheQueueAndTheNextReportIsOutOfPaper) {
  spooler.setPrinter(GetParam());
  EXPECT_EQ(send("KEPT\r\n"), PrinterStatus::kReady);
  port.finishJob();
  ASSERT_TRUE(spooler.waitFor([&] { return queueStopped(); }));
  EXPECT_EQ(port.send('N'), PrinterStatus::kPaperOut);
  spooler.setPrinter("print");
  ASSERT_TRUE(spooler.command(std::string("cupsenable ") + kTestQueue));
  EXPECT_EQ(send("NEXT\r\n"), PrinterStatus::kReady);
  port.finishJob();
  ASSERT_TRUE(waitForJobs(2));
  EXPECT_EQ(spooler.printed(), (Jobs{"KEPT\r\n", "NEXT\r\n"}));
}

INSTANTIATE_TEST_SUITE_P(RealSpooler, StoppingPrinter, ::testing::Values("offline", "paper-out"),
                         [](const auto& info) {
                           return std::string(info.param) == "offline" ? "Offline" : "PaperOut";
                         });

TEST_F(RealSpooler, TheProgramsOwnPrinterIsTheSpooler) {
  const std::unique_ptr<PrinterPort> printer = makeSystemPrinter();
  for (const char c : std::string("SYSTEM\r\n")) {
    ASSERT_EQ(printer->send(static_cast<std::uint8_t>(c)), PrinterStatus::kReady);
  }
  printer->finishJob();
  ASSERT_TRUE(waitForJobs(1));
  EXPECT_EQ(spooler.printed(), Jobs{"SYSTEM\r\n"});
}

}  // namespace
}  // namespace korvane::testing
