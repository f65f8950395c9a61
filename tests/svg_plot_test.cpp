// The exports' picture: well-formed SVG with a plot a curve the analysis has, each curve across
// the whole frequency axis, the stretches past a limit in red, and the summary for screen readers.
#include "analysis/svg_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/export_text.h"
#include "support/designs.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/temporary_folder.h"

namespace korvane::testing {
namespace {

// Item 1's worked example in the optimum vented box of item 2, or a driver from a file in a
// sealed box.
Analysis ventedAnalysis(const AnalysisInputs& inputs, const std::string& name = "WOOFER 8") {
  return *analyzeLastDesign(measuredVentedDesign(name), inputs);
}

Analysis sealedAnalysis() {
  return *analyzeLastDesign(loadedSealedDesign(), {});
}

// These inputs give the vented analysis six plots where the response alone has three. The values
// also matter to the limits test: with them the curves pass the excursion limit and the port speed
// limit in exactly one stretch each.
AnalysisInputs everything() {
  AnalysisInputs inputs;
  inputs.coneDiameterIn = 6.5;
  inputs.xmaxMm = 4;
  inputs.powerW = 20;
  inputs.portDiameterIn = 2;
  return inputs;
}

// The texts between each opening and closing of a tag, in order.
std::vector<std::string> between(const std::string& svg, const std::string& open,
                                 const std::string& close) {
  std::vector<std::string> found;
  for (auto at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    // The opening text may stop short of the tag's end, so attributes are skipped up to the next
    // ">". For "<g>\n<title" that is the end of the title tag. A self-closing "<polyline" ends at
    // that same ">", so for it only the number of entries found is of use.
    const auto start = svg.find('>', at + open.size()) + 1;
    found.push_back(svg.substr(start, svg.find(close, start) - start));
  }
  return found;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  // The search moves on by one character, so overlapping occurrences would count too.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SvgPlot, APlotForEachCurveTheAnalysisHas) {
  struct Case {
    const char* what;
    Analysis analysis;
    std::vector<std::string> titles;
  } cases[] = {
      {"the response alone",
       sealedAnalysis(),
       {"Level (dB, 0 = the pass band)", "Phase (degrees)", "Group delay (ms)"}},
      {"every curve",
       ventedAnalysis(everything()),
       {"Level (dB, 0 = the pass band): 96.6 dB SPL at 1 m", "Phase (degrees)", "Group delay (ms)",
        "Impedance (ohms)", "Cone excursion, peak (mm)", "Port air speed, peak (m/s)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string svg = svgText(c.analysis);
    // The group before the title picks out the plots' titles and leaves out the document's own,
    // which carries an id. Comparing whole vectors checks their order as well.
    EXPECT_EQ(between(svg, "<g>\n<title", "</title>"), c.titles);
    const std::vector<std::string> curves = between(svg, "<polyline", "/>");
    ASSERT_GE(curves.size(), c.titles.size());
    // Each plot's curve runs across the whole axis, a point for each of the grid's.
    for (std::size_t i = 0; i < c.titles.size(); ++i) {
      // The first polyline after a plot's title is taken as its curve.
      const std::string& polyline = svg.substr(svg.find("<polyline", svg.find(c.titles[i])));
      // 8 is the length of points=" with its quote, so the text starts at the first x.
      const std::string points = polyline.substr(polyline.find("points=\"") + 8);
      EXPECT_EQ(points.substr(0, points.find(',')), "70.0");
      // A point is written as x,y with one comma, so 321 commas up to the closing quote mean 321
      // points.
      EXPECT_EQ(count(points.substr(0, points.find('"')), ","), 321);
    }
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  }
}

TEST(SvgPlot, StretchesPastALimitAreRedOverADashedLine) {
  const Analysis a = ventedAnalysis(everything());
  // One stretch past each limit is what the count of two red strokes below rests on, so the test
  // stops here if the analysis differs.
  ASSERT_EQ(a.overXmax.size(), 1u);
  ASSERT_EQ(a.overPortLimit.size(), 1u);
  const std::string svg = svgText(a);
  EXPECT_EQ(count(svg, "stroke=\"#c00000\" stroke-width=\"2.5\""), 2);
  EXPECT_EQ(count(svg, "stroke-dasharray"), 2);
  AnalysisInputs within = everything();
  within.xmaxMm = 50;
  // Limits this high are not reached, so the red strokes go, but both dashed lines stay: they mark
  // the limits whether or not a curve passes them.
  within.portSpeedLimitMs = 80;
  const std::string calm = svgText(ventedAnalysis(within));
  EXPECT_EQ(count(calm, "stroke-width=\"2.5\""), 0);
  EXPECT_EQ(count(calm, "stroke-dasharray"), 2);
}

TEST(SvgPlot, TitledAndDescribedByTheSummaryAndWellFormed) {
  // The name holds the characters that markup treats specially. In element text the quote may
  // stand as it is, so only &, < and > are expected in escaped form.
  const Analysis a = ventedAnalysis(everything(), "A&B <8\">");
  const std::string svg = svgText(a);
  const std::vector<std::string> summary = summaryLines(a);
  EXPECT_EQ(between(svg, "<title id=\"title\"", "</title>"),
            (std::vector<std::string>{"korvane: A&amp;B &lt;8\"&gt; in a vented box"}));
  std::string description;
  // The first summary line is left out, and each of the others is closed with a full stop and no
  // blank.
  for (std::size_t i = 1; i < summary.size(); ++i) description += summary[i] + ".";
  std::string shown = between(svg, "<desc", "</desc>").at(0);
  // The blank after each full stop is removed to match the form built above: "One. Two." becomes
  // "One.Two.". Each pass shortens the text, so the loop ends.
  for (auto at = shown.find(". "); at != std::string::npos; at = shown.find(". ", at)) {
    shown.erase(at + 1, 1);
  }
  EXPECT_EQ(shown, description);
  const TemporaryFolder folder("svg");
  writeFile(folder.path() / "plot.svg", svg);
  // Python's parser exits with an error on malformed XML. The path goes in as an argument, which
  // keeps it out of the Python code, and the error output is merged so that a failure shows the
  // parser's message.
  const ShellRun parsed = runShell(
      "python3 -c 'import sys, xml.dom.minidom; "
      "xml.dom.minidom.parse(sys.argv[1])' " +
      quoted((folder.path() / "plot.svg").string()) + " 2>&1");
  EXPECT_EQ(parsed.status, 0) << parsed.output;
}

}  // namespace
}  // namespace korvane::testing
