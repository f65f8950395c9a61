// The five design items end to end through korvane-replay, as a user at the menu would run them.
#include <gtest/gtest.h>

#include <string>

#include "support/drivers.h"
#include "support/printer_lines.h"
#include "support/replay.h"

namespace korvane::testing {
namespace {

// Title key; item 2 with a volume change, printed and drawn; item 3 through its defaults,
// printed; item 4 drawn and printed; item 5; item 6 twice; item 9.
constexpr const char* kKeys =
    " 2WOOFER\n0.4\n2\n30\ny1\nnyy "
    "3\n\n\n\n\n\n P"
    "4\n0.35\n\n\n0.707\nny nnynnn"
    "5 "
    "6\n3\n\n\nR30\n3\n\n\nx"
    "9";

// The reports kKeys prints, for a driver of that name.
std::string reports(const std::string& name) {
  return optimumChangedReport(name) +
         printerLines({
             "MODIFIED VENTED ENCLOSURE DESIGN FOR " + name,
             "",
             "Q SUB TS= 0.4000",
             "V SUB AS= 2.0000",
             "FREE AIR RESONANCE= 30.00 HERTZ",
             "ENCLOSURE VOLUME=  1.0000 CUBIC FEET",
             "TUNE ENCLOSURE FOR RESONANCE AT 37.19 HERTZ",
         }) +
         sealedWorkedReport(name);
}

const std::string kReports = reports("WOOFER");

bool shows(const std::string& screens, const std::string& row) {
  return screens.find(row + std::string(80 - row.size(), ' ') + "\n") != std::string::npos;
}

TEST(DesignReplay, EveryDesignItemEndToEnd) {
  ReplayFolder folder;
  const ReplayResult result = folder.run(kKeys, "--screens screens.txt --printer printer.bin");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(folder.read("printer.bin"), kReports);
  const std::string screens = folder.read("screens.txt");
  EXPECT_TRUE(shows(screens, "PEAK OR DIP IN THE RESPONSE=  +1.81 dB"));
  EXPECT_TRUE(shows(screens, "ENTER ENCLOSURE TUNING (DEFAULT IS 37.19 HERTZ)"));
  EXPECT_TRUE(shows(screens, "Q SUB TC= 0.7067 (AIM FOR BETWEEN 0.7 AND 1.0)"));
  // The dimensions of the sealed volume, and the port for the last tuning and that volume.
  EXPECT_TRUE(shows(screens, "                    HEIGHT = 17.36 INCHES"));
  EXPECT_TRUE(shows(screens, "ENTER THE TUNING FREQUENCY (DEFAULT IS 37.19 HERTZ):"));
  EXPECT_TRUE(shows(screens, "ENTER THE BOX VOLUME (DEFAULT IS  0.6500 CUBIC FEET):"));
  EXPECT_TRUE(shows(screens, "THE VENT LENGTH= 18.99 INCHES"));
  EXPECT_TRUE(shows(screens,
                    "ENTER THE INSIDE DIAMETER OF THE TUBING IN INCHES (DEFAULT IS30.00 INCHES):"));
}

TEST(DesignReplay, ALoadedNameWithControlBytesPrintsAsTheScreenShowsIt) {
  ReplayFolder folder;
  folder.write("HOSTILE.DRI", kHostileFile);
  // Item 7 loads it; items 2, 3 and 4 take its name as their default and print.
  const ReplayResult result =
      folder.run(" 7hostile\n2\n\n\n\ny1\nnyn3\n\n\n\n\n\n P4\n0.35\n\n\n0.707\nnnynnn9",
                 "--screens screens.txt --printer printer.bin");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(folder.read("printer.bin"), reports(kHostileShown));
  EXPECT_TRUE(shows(folder.read("screens.txt"),
                    "ENTER DRIVER NAME (DEFAULT IS " + std::string(kHostileShown) + ")"));
}

TEST(DesignReplay, PaperRunningOutInAReportIsReportedAndTheMenuReturns) {
  ReplayFolder folder;
  const ReplayResult result = folder.run(" 2WOOFER\n0.4\n2\n30\nny",
                                         "--screens screens.txt --printer printer.bin "
                                         "--printer-fault paper-out@50");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(folder.read("printer.bin"), kReports.substr(0, 49));
  const std::string screens = folder.read("screens.txt");
  const auto pause = screens.find("--- pause 4\n");
  ASSERT_NE(pause, std::string::npos);
  // Row 19 of the screen shown during the wait: below the printer question.
  const std::string row19 = screens.substr(pause + 12 + 18 * 81, 80);
  EXPECT_EQ(row19, "PRINTER OUT OF PAPER OR NOT TURNED ON" + std::string(43, ' '));
  EXPECT_TRUE(shows(screens.substr(pause), "                           ENTER SELECTION (1-9)"));
}

}  // namespace
}  // namespace korvane::testing
