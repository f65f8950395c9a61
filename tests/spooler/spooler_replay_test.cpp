// korvane-replay without --printer prints through the system's spooler, as the program does: a
// report is one job, byte for byte, and a stopped spooler or a disabled queue gives the printer
// message at once, with the menu back and the values typed before kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "private_spooler.h"
#include "support/drivers.h"
#include "support/printer_lines.h"
#include "support/replay.h"
#include "support/screen_log.h"

namespace korvane::testing {
namespace {

// Title key, item 1 measuring a driver, printed, no other driver.
constexpr const char* kDriverPrinted = " 1TEST\n6\n30\n36\n22\n41\n1\n45\nyn";
// Title key, item 4 for a driver typed in, no volume change, no curve, printed; the keys end at
// the next question.
constexpr const char* kSealedPrinted = " 4WOOFER\n0.35\n2\n30\n0.707\nnny";

const std::string kDriverReport = printerLines({
    "DRIVER PARAMETERS FOR TEST",
    "",
    "VOICE COIL RESISTANCE (DC)=  6.0 OHMS",
    "FREE AIR RESONANCE= 30.0 HERTZ",
    "Q (MECHANICAL)      QMS= 3.8676",
    "Q (ELECTRICAL)      QES= 0.7735",
    "Q (TOTAL SYSTEM)    QTS= 0.6446",
    "COMPLIANCE          VAS=  1.44 CUBIC FEET",
    "",
    "",
    "",
});

const std::string kSealedReport = sealedWorkedReport("WOOFER");

class ReplaySpooler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!spooler.running()) GTEST_SKIP() << "no cupsd for this test: " << spooler.whyNot();
  }

  // Prints the sealed report, then starts item 4 again: the report fails at its first byte with
  // the printer message, the menu returns, and the new design offers what was typed before.
  void expectOutOfPaper() {
    const ReplayResult result =
        folder.run(std::string(kSealedPrinted) + "4\n", "--screens screens.txt");
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::string screens = folder.read("screens.txt");
    const std::vector<std::string> rows = firstScreenAt(screens, "--- pause 4");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "PRINTER OUT OF PAPER OR NOT TURNED ON"),
              rows.end());
    EXPECT_NE(screens.find("ENTER Q SUB TS (DEFAULT IS 0.3500)"), std::string::npos);
    EXPECT_TRUE(spooler.printed().empty());
  }

  PrivateSpooler spooler;
  ReplayFolder folder;
};

TEST_F(ReplaySpooler, TheDriverAndSealedReportsAreAJobEachByteForByte) {
  // The title key of the second script is the menu's: it selects nothing.
  const ReplayResult result = folder.run(std::string(kDriverPrinted) + kSealedPrinted);
  EXPECT_EQ(result.status, 0) << result.errors;
  ASSERT_TRUE(spooler.waitFor([&] { return spooler.printed().size() >= 2; }));
  EXPECT_EQ(spooler.printed(), (std::vector<std::string>{kDriverReport, kSealedReport}));
}

TEST_F(ReplaySpooler, ALoadedNameWithControlBytesReachesTheQueueAsBlanks) {
  folder.write("HOSTILE.DRI", kHostileFile);
  const ReplayResult result = folder.run(" 7hostile\n4\n0.35\n\n\n0.707\nnny");
  EXPECT_EQ(result.status, 0) << result.errors;
  ASSERT_TRUE(spooler.waitFor([&] { return !spooler.printed().empty(); }));
  EXPECT_EQ(spooler.printed(), (std::vector<std::string>{sealedWorkedReport(kHostileShown)}));
}

TEST_F(ReplaySpooler, AStoppedSpoolerGivesThePrinterMessage) {
  spooler.stop();
  expectOutOfPaper();
}

TEST_F(ReplaySpooler, ADisabledQueueGivesThePrinterMessage) {
  ASSERT_TRUE(spooler.command(std::string("cupsdisable ") + kTestQueue));
  expectOutOfPaper();
}

}  // namespace
}  // namespace korvane::testing
