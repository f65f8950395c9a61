// The exports' texts: FRD, ZMA and CSV read back give the curves, their comments and headers say
// what they hold, and every number is plain decimal text with a point whatever the locale.
#include "analysis/export_text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <charconv>
#include <clocale>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "analysis/decimal_text.h"
#include "analysis/svg_plot.h"
#include "support/designs.h"
#include "support/drivers.h"
#include "support/shell.h"
#include "support/temporary_folder.h"

namespace korvane::testing {
namespace {

// Item 1's worked example in the optimum vented box of item 2, or a driver from a file in a
// sealed box.
Analysis ventedAnalysis(const AnalysisInputs& inputs = {}, const std::string& name = "WOOFER 8") {
  // With the default inputs no cone diameter or Xmax is given; a test that needs the curves or
  // summary lines that depend on them passes its own.
  return *analyzeLastDesign(measuredVentedDesign(name), inputs);
}

// This driver comes without the measured values, so the analysis has a relative level but no dB
// SPL and no impedance, and the exports leave those out.
Analysis sealedAnalysis() {
  return *analyzeLastDesign(loadedSealedDesign(), {});
}

// The lines of a text, each of which must end in CR LF.
std::vector<std::string> crLfLines(const std::string& text) {
  // Takes each piece up to a CR LF and moves past it. Whatever follows the last one is left over
  // and makes start fall short of the size: "a\r\nb" stops at 3 of 4. A lone CR or LF stays inside
  // its line and is left for the callers to notice.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the text does not end in CR LF";
  return lines;
}

// Splits at the separator and demands that each field be a number from end to end. Because the
// loop also runs when start equals the size, a separator at the end gives an empty field, which
// from_chars rejects, instead of passing unseen.
std::vector<double> numbers(const std::string& line, char separator) {
  std::vector<double> values;
  std::size_t start = 0;
  while (start <= line.size()) {
    const std::size_t end = std::min(line.find(separator, start), line.size());
    double value = 0;
    // from_chars takes a point whatever the locale is, and the stop position must be the field's
    // end, so a decimal comma or a stray blank counts as an error.
    const auto [stop, error] = std::from_chars(line.data() + start, line.data() + end, value);
    EXPECT_TRUE(error == std::errc{} && stop == line.data() + end) << line;
    values.push_back(value);
    start = end + 1;
  }
  return values;
}

// The data lines of an FRD or ZMA text, three numbers each, and its comment lines.
std::vector<std::vector<double>> readBack(const std::string& text,
                                          std::vector<std::string>& comments) {
  // Comments are known by their leading "* " and may stand only before the first data line. They
  // are added to the caller's list, which is not cleared here, so it should start empty.
  std::vector<std::vector<double>> rows;
  for (const std::string& line : crLfLines(text)) {
    if (line.rfind("* ", 0) == 0) {
      EXPECT_TRUE(rows.empty()) << "a comment after the data: " << line;
      comments.push_back(line.substr(2));
      continue;
    }
    rows.push_back(numbers(line, ' '));
    EXPECT_EQ(rows.back().size(), 3u) << line;
  }
  return rows;
}

// The two member pointers choose which curve the second and third columns are compared with. The
// tolerance of 5e-5 is half a unit of the fourth decimal, the most that rounding to four places
// can change a value.
void expectCurve(const std::vector<std::vector<double>>& rows, const Analysis& a,
                 double AnalysisPoint::*magnitude, double AnalysisPoint::*phase) {
  ASSERT_EQ(rows.size(), a.points.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(a.points[i].freqHz);
    EXPECT_NEAR(rows[i][0], a.points[i].freqHz, 5e-5);
    EXPECT_NEAR(rows[i][1], a.points[i].*magnitude, 5e-5);
    EXPECT_NEAR(rows[i][2], a.points[i].*phase, 5e-5);
    // Neighbouring frequencies must still differ after rounding, so the column read back rises
    // strictly.
    if (i > 0) {
      EXPECT_GT(rows[i][0], rows[i - 1][0]);
    }
  }
}

// The level column depends on what is known of the driver: dB SPL when it was measured, otherwise
// dB relative to the pass band. The last comment line must name the one in use, and the lines
// before it are the summary.
TEST(ExportText, FrdReadBackGivesTheLevelAndPhase) {
  struct Case {
    const char* what;
    Analysis analysis;
    double AnalysisPoint::*level;
    const char* columns;
  } cases[] = {
      {"driver known: dB SPL", ventedAnalysis(), &AnalysisPoint::splDb,
       "frequency (Hz), level (dB SPL at 1 m), phase (degrees)"},
      {"driver not known: relative", sealedAnalysis(), &AnalysisPoint::levelDb,
       "frequency (Hz), level (dB, 0 = the pass band), phase (degrees)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> comments;
    const auto rows = readBack(frdText(c.analysis), comments);
    expectCurve(rows, c.analysis, c.level, &AnalysisPoint::phaseDeg);
    ASSERT_FALSE(comments.empty());
    EXPECT_EQ(comments.back(), c.columns);
    EXPECT_EQ(std::vector<std::string>(comments.begin(), comments.end() - 1),
              summaryLines(c.analysis));
  }
}

// The impedance must exist before the text is asked for, which is why the measured driver is used
// and the flag is asserted first.
TEST(ExportText, ZmaReadBackGivesTheImpedanceAndPhase) {
  const Analysis a = ventedAnalysis();
  ASSERT_TRUE(a.hasImpedance);
  std::vector<std::string> comments;
  const auto rows = readBack(zmaText(a), comments);
  expectCurve(rows, a, &AnalysisPoint::impedanceOhm, &AnalysisPoint::impedancePhaseDeg);
  EXPECT_EQ(comments.back(), "frequency (Hz), impedance (ohms), phase (degrees)");
}

// The first four columns are there in both cases; the other five follow in a fixed order when the
// analysis has their curves. The list of member pointers has the same order as the header, so a
// swapped column fails on its values even if the header is right.
TEST(ExportText, CsvNamesEveryColumnWithItsUnitAndHoldsTheCurves) {
  AnalysisInputs everything;
  everything.coneDiameterIn = 6.5;
  everything.xmaxMm = 4;
  const std::string base = "frequency (Hz),level (dB),phase (degrees),group delay (ms)";
  struct Case {
    const char* what;
    Analysis analysis;
    std::string header;
    std::vector<double AnalysisPoint::*> columns;
  } cases[] = {
      {"the response alone",
       sealedAnalysis(),
       base,
       {&AnalysisPoint::freqHz, &AnalysisPoint::levelDb, &AnalysisPoint::phaseDeg,
        &AnalysisPoint::groupDelayMs}},
      {"every curve",
       ventedAnalysis(everything),
       base + ",level at 1 m (dB SPL),impedance (ohms),impedance phase (degrees)," +
           "cone excursion peak (mm),port air speed peak (m/s)",
       {&AnalysisPoint::freqHz, &AnalysisPoint::levelDb, &AnalysisPoint::phaseDeg,
        &AnalysisPoint::groupDelayMs, &AnalysisPoint::splDb, &AnalysisPoint::impedanceOhm,
        &AnalysisPoint::impedancePhaseDeg, &AnalysisPoint::excursionMm,
        &AnalysisPoint::portSpeedMs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = crLfLines(csvText(c.analysis));
    ASSERT_EQ(lines.size(), c.analysis.points.size() + 1);
    EXPECT_EQ(lines[0], c.header);
    for (std::size_t i = 0; i < c.analysis.points.size(); ++i) {
      const std::vector<double> values = numbers(lines[i + 1], ',');
      ASSERT_EQ(values.size(), c.columns.size()) << lines[i + 1];
      for (std::size_t column = 0; column < values.size(); ++column) {
        EXPECT_NEAR(values[column], c.analysis.points[i].*c.columns[column], 5e-5);
      }
    }
  }
}

// A small negative value that rounds to zero loses its sign, so -0.00004 gives 0.0000.
// 123456789.125 is exact in binary and lies halfway, and it goes to the even digit, .12. Large and
// tiny values are written out in full, where a general format might turn to an exponent.
TEST(ExportText, DecimalTextHasAPointAndNoExponent) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {1000, 4, "1000.0000"},
      {-0.5, 4, "-0.5000"},
      {0.00004, 4, "0.0000"},
      {-0.00004, 4, "0.0000"},
      {-0.0, 2, "0.00"},
      {1e-7, 4, "0.0000"},
      {123456789.125, 2, "123456789.12"},
      {2.5e15, 1, "2500000000000000.0"},
      {19.21, 1, "19.2"},
      {29.999999, 2, "30.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(decimalText(c.value, c.decimals), c.text);
  }
}

// The expected figures can be checked by hand: 20 W into 6 ohms is the root of 120, 10.95 V, and a
// cone 6.5 inches across is 16.51 cm, which gives 214.1 cm2.
TEST(ExportText, SummaryOfAMeasuredDriverInAVentedBox) {
  AnalysisInputs inputs;
  inputs.coneDiameterIn = 6.5;
  inputs.xmaxMm = 4;
  inputs.powerW = 20;
  inputs.portDiameterIn = 2;
  const std::vector<std::string> expected = {
      "korvane: WOOFER 8 in a vented box",
      "box 6.7441 cubic feet (190.97 litres) tuned to 19.21 Hz; fs 30.00 Hz, Qts 0.6446, "
      "Vas 1.4363 cubic feet",
      "-3 dB at 16.53 Hz, -6 dB at 15.62 Hz, -10 dB at 14.52 Hz; peak +1.03 dB at 19.41 Hz",
      "driver: RE 6.00 ohms, Qes 0.7735, Qms 3.8676 (item 1's measurement)",
      "drive: 20.00 W into RE (10.95 V); 96.6 dB SPL at 1 m in the pass band, on a large baffle",
      "cone: 214.1 cm2; peak excursion passes Xmax 4.00 mm from 10.00 Hz to 52.48 Hz",
      "port: 1 x 2.00 inches; peak air speed passes 17.0 m/s from 11.77 Hz to 25.74 Hz",
  };
  EXPECT_EQ(summaryLines(ventedAnalysis(inputs)), expected);
}

// The name goes into comment lines, where a raw line end would start a new line that readers could
// take for data. So the name is shown in its screen form, and the texts may hold only printable
// ASCII and their line ends.
TEST(ExportText, ANameIsShownAsOnTheScreen) {
  const Analysis a = ventedAnalysis({}, kHostileName);
  EXPECT_EQ(summaryLines(a).front(), std::string("korvane: ") + kHostileShown + " in a vented box");
  for (const std::string& text : {frdText(a), zmaText(a), csvText(a)}) {
    // A byte above 126 fails whether char is signed or not, since a signed one is negative. The
    // message gives its code, as the character itself might not print.
    for (char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c <= 126)) << int(c);
  }
}

// A locale whose decimal separator is a comma, made for the test where the machine has its
// sources; none where it cannot be made.
class CommaLocale {
 public:
  // Builds the locale into the temporary folder, points LOCPATH there and only then asks for it by
  // name, since the C library looks in that folder when the locale is set. If localedef fails,
  // made stays false and the locale is not touched.
  CommaLocale() {
    const std::string folder = made_.path().string();
    if (runShell("localedef -i de_DE -f UTF-8 " + quoted(folder + "/de_DE.UTF-8")).status != 0)
      return;
    ::setenv("LOCPATH", folder.c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
    // The C library keeps the path it read from LOCPATH for the rest of the process.
    const __lsan::ScopedDisabler keptByTheCLibrary;
#endif
    made = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // The C++ locale is set apart from the C one, so that streams would use the comma too. It is
    // made only after setlocale has found the name, because std::locale throws for a name it does
    // not know.
    if (made) std::locale::global(std::locale("de_DE.UTF-8"));
  }
  // Puts the process back to the C locale, so later tests in the same program do not see the
  // comma.
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    ::unsetenv("LOCPATH");
  }
  bool made = false;

 private:
  // Members are destroyed after the destructor's body, so the folder outlasts the use of the
  // locale in it.
  TemporaryFolder made_{"locale"};
};

// The texts are made first under the usual locale and again once the comma is in force, from the
// same analysis, so only the locale can make them differ.
TEST(ExportText, TheSameTextInALocaleWithADecimalComma) {
  AnalysisInputs everything;
  everything.coneDiameterIn = 6.5;
  const Analysis a = ventedAnalysis(everything);
  const std::string texts = frdText(a) + zmaText(a) + csvText(a) + svgText(a);
  const CommaLocale comma;
  if (!comma.made) GTEST_SKIP() << "no locale with a decimal comma can be made here (localedef)";
  char printed[16];
  // Without this check the comparison could pass simply because the locale had not taken effect.
  std::snprintf(printed, sizeof printed, "%.1f", 0.5);
  ASSERT_STREQ(printed, "0,5");  // the locale is in force
  // Comparing inside EXPECT_TRUE keeps a failure from printing both long texts.
  EXPECT_TRUE(frdText(a) + zmaText(a) + csvText(a) + svgText(a) == texts);
}

}  // namespace
}  // namespace korvane::testing
