// korvane-replay's printer file: every byte written as it is sent, so a full disk is the printer's
// input/output error (57) at the very byte that did not fit.
#include "platform/headless/file_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/file_faults.h"
#include "support/replay.h"
#include "support/screen_log.h"

namespace korvane::testing {
namespace {

TEST(FilePrinter, AWriteThatFailsIsAnIoErrorAtThatByte) {
  ReplayFolder folder;
  const std::string path = (folder.path() / "printer.bin").string();
  {
    FilePrinterPort port(path);
    const FileSizeLimit room(100);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(port.send('A'), PrinterStatus::kReady) << i;
    EXPECT_EQ(port.send('B'), PrinterStatus::kIoError);
    EXPECT_EQ(port.send('C'), PrinterStatus::kIoError);
    port.close();
  }
  EXPECT_EQ(folder.read("printer.bin"), std::string(100, 'A'));

  FilePrinterPort full("/dev/full");
  EXPECT_EQ(full.send('A'), PrinterStatus::kIoError);
}

TEST(FilePrinter, AReportToAFullDiskGivesTheErrorMessageAndTheMenu) {
  ReplayFolder folder;
  // Item 4 printed, then the menu after the error.
  const ReplayResult result =
      folder.run(" 4WOOFER\n0.35\n2\n30\n0.707\nnny", "--printer /dev/full --screens screens.txt");
  EXPECT_EQ(result.status, 0) << result.errors;
  const std::string screens = folder.read("screens.txt");
  const std::vector<std::string> rows = firstScreenAt(screens, "--- pause 4");
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[19], "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)");
  EXPECT_EQ(rows[20], "ERROR HAS OCCURED, THE CURRENT ERROR CODE= 57");
  EXPECT_NE(screens.find("ENTER SELECTION (1-9)", screens.find("--- pause 4")), std::string::npos);
}

}  // namespace
}  // namespace korvane::testing
