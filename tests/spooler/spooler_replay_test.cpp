// korvane-replay without --printer prints through the system's spooler, as the program does: a
// report is one job, byte for byte and titled by its first line on a raw queue; on a driverless
// printer's queue it is rendered as lp renders the same text with the same page options, inside
// half an inch of margin, with no line broken, and titled by its first line; a stopped spooler or a
// disabled queue gives the printer message at once, with the menu back and the values typed before
// kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driverless_printer.h"
#include "private_spooler.h"
#include "support/drivers.h"
#include "support/files.h"
#include "support/printer_lines.h"
#include "support/replay.h"
#include "support/screen_log.h"
#include "support/shell.h"

namespace korvane::testing {
namespace {

// Title key, item 1 measuring a driver, printed, no other driver.
constexpr const char* kDriverPrinted = " 1TEST\n6\n30\n36\n22\n41\n1\n45\nyn";
// Title key, item 4 for a driver typed in, no volume change, no curve, printed; the keys end at
// the next question.
constexpr const char* kSealedPrinted = " 4WOOFER\n0.35\n2\n30\n0.707\nnny";

std::string driverReport(const std::string& name) {
  return printerLines({
      "DRIVER PARAMETERS FOR " + name,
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
}

const std::string kDriverReport = driverReport("TEST");

const std::string kSealedReport = sealedWorkedReport("WOOFER");

// A driver whose name fills the report's first line to the 80th column.
const std::string kLongName(58, 'W');
// The page options lp takes for the layout the program asks of the spooler.
const std::string kPageOptions =
    "-o page-left=36 -o page-right=36 -o page-top=36 -o page-bottom=36 -o cpi=12 -o lpi=6";
constexpr double kHalfInchPt = 36;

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

TEST_F(ReplaySpooler, TheDriverAndSealedReportsAreAJobEachByteForByteTitledByTheirFirstLine) {
  // The title key of the second script is the menu's: it selects nothing.
  const ReplayResult result = folder.run(std::string(kDriverPrinted) + kSealedPrinted);
  EXPECT_EQ(result.status, 0) << result.errors;
  ASSERT_TRUE(spooler.waitFor([&] { return spooler.printed().size() >= 2; }));
  EXPECT_EQ(spooler.printed(), (std::vector<std::string>{kDriverReport, kSealedReport}));
  EXPECT_EQ(spooler.titles(), (std::vector<std::string>{"DRIVER PARAMETERS FOR TEST",
                                                        "SEALED ENCLOSURE DESIGN FOR WOOFER"}));
}

TEST_F(ReplaySpooler, ALoadedNameWithControlBytesReachesTheQueueAndTheTitleAsBlanks) {
  folder.write("HOSTILE.DRI", kHostileFile);
  const ReplayResult result = folder.run(" 7hostile\n4\n0.35\n\n\n0.707\nnny");
  EXPECT_EQ(result.status, 0) << result.errors;
  ASSERT_TRUE(spooler.waitFor([&] { return !spooler.printed().empty(); }));
  EXPECT_EQ(spooler.printed(), (std::vector<std::string>{sealedWorkedReport(kHostileShown)}));
  // The title too holds nothing but printable characters.
  EXPECT_EQ(spooler.titles(), (std::vector<std::string>{"SEALED ENCLOSURE DESIGN FOR " +
                                                        std::string(kHostileShown)}));
}

TEST_F(ReplaySpooler, AStoppedSpoolerGivesThePrinterMessage) {
  spooler.stop();
  expectOutOfPaper();
}

TEST_F(ReplaySpooler, ADisabledQueueGivesThePrinterMessage) {
  ASSERT_TRUE(spooler.command(std::string("cupsdisable ") + kTestQueue));
  expectOutOfPaper();
}

// A PDF's first page as pdftoppm draws it at 72 dpi, one grey byte a pixel, and its page count.
struct Rendering {
  int pages = 0;
  int width = 0;
  std::string pixels;
};

int pageCount(const std::filesystem::path& pdf) {
  const std::string info = runShell("pdfinfo '" + pdf.string() + "'").output;
  const std::size_t at = info.find("\nPages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 7);
}

Rendering render(const std::filesystem::path& pdf, const ReplayFolder& folder) {
  Rendering page;
  page.pages = pageCount(pdf);
  const std::string picture = (folder.path() / "page").string();
  if (runShell("pdftoppm -r 72 -gray -singlefile '" + pdf.string() + "' '" + picture + "'")
          .status != 0) {
    return page;
  }
  const std::string pgm = readFile(picture + ".pgm");
  int height = 0;
  int header = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d 255%n", &page.width, &height, &header) == 2) {
    page.pixels = pgm.substr(static_cast<std::size_t>(header) + 1);
  }
  return page;
}

// The lines of print on a page: runs of pixel rows with any dark pixel.
int printedLines(const Rendering& page) {
  int lines = 0;
  bool inLine = false;
  for (std::size_t row = 0; page.width > 0 && row * page.width < page.pixels.size(); ++row) {
    const std::string_view pixels(page.pixels.data() + row * page.width, page.width);
    const bool dark = std::any_of(pixels.begin(), pixels.end(),
                                  [](char grey) { return static_cast<unsigned char>(grey) < 128; });
    lines += dark && !inLine ? 1 : 0;
    inLine = dark;
  }
  return lines;
}

// The lengths of the report's lines that hold text, trailing blanks left out.
std::vector<int> textLineLengths(const std::string& report) {
  std::vector<int> lengths;
  for (std::size_t at = 0, end = 0; (end = report.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    const std::size_t last = report.find_last_not_of(' ', end - 1);
    if (end > at && last != std::string::npos && last >= at) {
      lengths.push_back(static_cast<int>(last + 1 - at));
    }
  }
  return lengths;
}

int textLines(const std::string& report) {
  return static_cast<int>(textLineLengths(report).size());
}

// A box on a page, in points from the sheet's top left corner.
struct Box {
  double left = 1e9;
  double top = 1e9;
  double right = -1e9;
  double bottom = -1e9;
  void cover(const Box& box) {
    left = std::min(left, box.left);
    top = std::min(top, box.top);
    right = std::max(right, box.right);
    bottom = std::max(bottom, box.bottom);
  }
};

// A PDF's first page as pdftotext -bbox reads its print: the sheet's size, each line's box (the
// words of one height), top to bottom, and the box around them all. Lines, not words: the text
// filter's font tells pdftotext nothing of which glyph is a blank.
struct TextPage {
  int pages = 0;
  double widthPt = 0;
  double heightPt = 0;
  std::vector<Box> lines;
  Box print;
};

TextPage textOf(const std::filesystem::path& pdf, const ReplayFolder& folder) {
  TextPage page;
  page.pages = pageCount(pdf);
  const std::string boxes = (folder.path() / "words.html").string();
  if (runShell("pdftotext -bbox -f 1 -l 1 '" + pdf.string() + "' '" + boxes + "'").status != 0)
    return page;
  const std::string html = readFile(boxes);
  std::size_t at = html.find("<page ");
  if (at == std::string::npos) return page;
  std::sscanf(html.c_str() + at, "<page width=\"%lf\" height=\"%lf\"", &page.widthPt,
              &page.heightPt);
  for (at = html.find("<word ", at); at != std::string::npos; at = html.find("<word ", at + 1)) {
    Box word;
    if (std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                    &word.left, &word.top, &word.right, &word.bottom) != 4) {
      continue;
    }
    if (page.lines.empty() || std::abs(page.lines.back().top - word.top) >= 1)
      page.lines.emplace_back();
    page.lines.back().cover(word);
    page.print.cover(word);
  }
  return page;
}

// How many characters of the text's pitch (12 an inch) a line's box is wide.
int columnsOf(const Box& line) {
  return static_cast<int>(std::lround((line.right - line.left) / (72.0 / 12)));
}

// The part a job's title makes of the name of the file the emulated printer keeps, between the
// job's number and the extension: lower case, each character but a letter or a digit an
// underscore.
std::string fileNamePart(const std::string& title) {
  std::string part(1, '-');
  for (const char c : title) {
    part += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  }
  part += '.';
  return part;
}

// The default queue is an IPP Everywhere queue (lpadmin -m everywhere) on an emulated printer
// that takes PDF, as an office printer does: CUPS renders each text job to a PDF page.
class DriverlessReplay : public ReplaySpooler {
 protected:
  void SetUp() override {
    ReplaySpooler::SetUp();
    if (IsSkipped()) return;
    if (!printer.running()) {
      GTEST_SKIP() << "no emulated printer for this test: " << printer.whyNot();
    }
    if (runShell("command -v pdftoppm pdfinfo && test -x \"$(cups-config "
                 "--serverbin)/filter/texttopdf\"")
            .status != 0) {
      GTEST_SKIP() << "CUPS' text filter or poppler's tools are missing (apt-get install "
                      "--no-install-recommends cups-filters poppler-utils)";
    }
    std::string output;
    ASSERT_TRUE(spooler.command(
        "lpadmin -p everywhere -E -v " + printer.uri() + " -m everywhere && lpadmin -d everywhere",
        &output))
        << output;
  }

  // Blocks until the printer holds that many documents and the spooler has no job left.
  bool waitForDocuments(std::size_t count) {
    return spooler.waitFor([&] {
      std::string jobs;
      return printer.documents().size() >= count && spooler.command("lpstat -o", &jobs) &&
             jobs.empty();
    });
  }

  // The spooler's view of its queues and jobs, for a failure's message.
  std::string spoolerState() const {
    std::string state;
    spooler.command("lpstat -t -l", &state);
    return state;
  }

  DriverlessPrinter printer;
};

TEST_F(DriverlessReplay, EachReportIsOnePageRenderedAsLpRendersItsTextWithTheSameOptions) {
  const ReplayResult result = folder.run(std::string(kDriverPrinted) + kSealedPrinted);
  EXPECT_EQ(result.status, 0) << result.errors;
  ASSERT_TRUE(waitForDocuments(2)) << spoolerState();
  ASSERT_EQ(printer.documents().size(), 2U);
  const std::vector<std::string> reports{kDriverReport, kSealedReport};
  for (std::size_t i = 0; i < reports.size(); ++i) {
    folder.write("report.txt", reports[i]);
    ASSERT_TRUE(spooler.command("lp -d everywhere -o document-format=text/plain " + kPageOptions +
                                " '" + (folder.path() / "report.txt").string() + "'"));
    ASSERT_TRUE(waitForDocuments(3 + i)) << spoolerState();
  }
  const std::vector<std::filesystem::path> documents = printer.documents();
  ASSERT_EQ(documents.size(), 4U);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE(documents[i].filename().string());
    const Rendering printed = render(documents[i], folder);
    const Rendering expected = render(documents[i + 2], folder);
    EXPECT_EQ(printed.pages, 1);
    EXPECT_EQ(printedLines(printed), textLines(reports[i]));
    EXPECT_FALSE(printed.pixels.empty());
    EXPECT_TRUE(printed.pixels == expected.pixels) << "the page differs from lp's of the same text";
  }
}

// On A4 and on Letter: every report's print lies half an inch or more inside each edge of the
// sheet, each line of the report is one line on the page (the 80-column one too), and each job is
// named by its report's first line, as the printer's file names show.
TEST_F(DriverlessReplay, ReportsKeepHalfAnInchOfMarginBreakNoLineAndAreTitledByTheirFirstLine) {
  const struct Sheet {
    const char* pageSize;
    double widthPt;
    double heightPt;
  } sheets[] = {{"A4", 595.28, 841.89}, {"Letter", 612, 792}};
  const std::vector<std::string> reports{driverReport(kLongName), kSealedReport};
  const std::vector<std::string> titles{"DRIVER PARAMETERS FOR " + kLongName,
                                        "SEALED ENCLOSURE DESIGN FOR WOOFER"};
  std::size_t printed = 0;
  for (const Sheet& sheet : sheets) {
    SCOPED_TRACE(sheet.pageSize);
    ASSERT_TRUE(
        spooler.command(std::string("lpadmin -p everywhere -o PageSize=") + sheet.pageSize));
    const ReplayResult result =
        folder.run(" 1" + kLongName + "\n6\n30\n36\n22\n41\n1\n45\nyn" + kSealedPrinted);
    EXPECT_EQ(result.status, 0) << result.errors;
    printed += reports.size();
    ASSERT_TRUE(waitForDocuments(printed)) << spoolerState();
    const std::vector<std::filesystem::path> documents = printer.documents();
    ASSERT_EQ(documents.size(), printed);
    for (std::size_t i = 0; i < reports.size(); ++i) {
      const std::filesystem::path& document = documents[printed - reports.size() + i];
      SCOPED_TRACE(document.filename().string());
      const TextPage page = textOf(document, folder);
      EXPECT_EQ(page.pages, 1);
      EXPECT_NEAR(page.widthPt, sheet.widthPt, 0.5);
      EXPECT_NEAR(page.heightPt, sheet.heightPt, 0.5);
      EXPECT_GE(page.print.left, kHalfInchPt);
      EXPECT_GE(page.print.top, kHalfInchPt);
      EXPECT_LE(page.print.right, page.widthPt - kHalfInchPt);
      EXPECT_LE(page.print.bottom, page.heightPt - kHalfInchPt);
      std::vector<int> columns;
      for (const Box& line : page.lines) columns.push_back(columnsOf(line));
      EXPECT_EQ(columns, textLineLengths(reports[i]));  // line for line, none broken or joined
      EXPECT_NE(document.filename().string().find(fileNamePart(titles[i])), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace korvane::testing
