// Plots as SVG text: frames, grids, labels and polylines, every number through decimalText.
#include "analysis/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/decimal_text.h"
#include "analysis/export_text.h"

namespace korvane {
namespace {

// Draws an analysis as one SVG string. plots() first turns the analysis into a list of Plot
// records, each with values that run parallel to the analysis points, a note, an axis and perhaps
// a limit or a mark. svgText then hands them to drawnPlot one by one, which shifts each down by
// its index and joins the fragments from the small helpers. SVG paints in document order, so the
// order in which fragments are appended decides what covers what. No state is kept between calls.
constexpr double kWidth = 720;
constexpr double kPlotHeight = 230;  // one plot with its title and labels
constexpr double kLeft = 70, kRight = 690;
// SVG's y grows downwards, so the top of the frame has the smaller number; a plot's own offset is
// added to both.
constexpr double kFrameTop = 40, kFrameBottom = 200;  // within a plot
constexpr char kCurveColour[] = "#1f4e9a";
constexpr char kOverColour[] = "#c00000";

struct Axis {
  double low;
  double high;
  double step;
};

// values holds one entry per analysis point, in the same order. over is drawn only when limit is
// set, since its stretches begin and end on the limit.
struct Plot {
  std::string title;
  std::string note;  // one line under the title
  std::vector<double> values;
  Axis axis;
  std::optional<double> limit;
  std::vector<FrequencyRange> over;
  std::optional<CurvePeak> mark;  // a point marked with a circle
};

std::string px(double value) {
  return decimalText(value, 1);
}

// Quotes pass through unchanged, so the result suits text between tags but not an attribute's
// value.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

// Equal ratios of frequency take equal widths: on the axis from 10 Hz to 1 kHz, 100 Hz falls
// halfway, at 70 + 0.5 * 620 = 380. The frequency must be above 0.
double xOf(double freqHz) {
  return kLeft + (std::log10(freqHz / kGridFirstHz) / std::log10(kGridLastHz / kGridFirstHz)) *
                     (kRight - kLeft);
}

// y within the plot, held a little outside the frame so the clip cuts a curve off cleanly.
double yOf(const Axis& axis, double value, double top) {
  const double span = axis.high - axis.low;
  // A tenth of the span is 16 pixels beyond the frame. On an axis from -40 to 10, values are held
  // to -45..15, and 0 lands at 200 - 40 / 50 * 160 = 72 below the plot's top.
  const double held = std::clamp(value, axis.low - span / 10, axis.high + span / 10);
  return top + kFrameBottom - (held - axis.low) / span * (kFrameBottom - kFrameTop);
}

// From 0 to the first multiple of 1, 2 or 5 times a power of ten at or above highest, in at most
// five steps.
Axis axisFromZero(double highest) {
  // Written as a negation so that a NaN also gets this plain axis; a 0 would send the logarithm
  // below to minus infinity.
  if (!(highest > 0)) return {0, 1, 0.2};
  const double raw = highest / 5;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  // Stays in force when even 5 times the magnitude is too small. For 37, raw is 7.4 and the
  // magnitude 1, so the step is 10 and the axis ends at 40; for 12, raw is 2.4, the step 5 and the
  // end 15.
  double step = magnitude * 10;
  for (double m : {1.0, 2.0, 5.0}) {
    if (m * magnitude >= raw) {
      step = m * magnitude;
      break;
    }
  }
  return {0, std::max(step, std::ceil(highest / step) * step), step};
}

// content is escaped here, while extra goes into the tag as it is and must start with a blank. y
// is the baseline of the text.
std::string text(double x, double y, const std::string& content, const char* extra = "") {
  return "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\"" + extra + ">" + escaped(content) +
         "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, const char* style) {
  return "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) +
         "\" " + style + "/>\n";
}

std::string frequencyGrid(double top) {
  std::string out;
  for (double decade = kGridFirstHz; decade < kGridLastHz; decade *= 10) {
    // Both ends of a decade are drawn, so the line at 1 kHz gets its darker stroke from i = 10;
    // the one at 100 Hz is simply drawn twice.
    for (int i = 1; i <= 10; ++i) {
      const double x = xOf(decade * i);
      out += line(x, top + kFrameTop, x, top + kFrameBottom,
                  i == 1 || i == 10 ? "stroke=\"#aaa\"" : "stroke=\"#ddd\"");
    }
  }
  for (double f : {10, 20, 50, 100, 200, 500, 1000}) {
    out += text(xOf(f), top + kFrameBottom + 15, decimalText(f, 0), " text-anchor=\"middle\"");
  }
  return out + text(kRight, top + kFrameBottom + 28, "Hz", " text-anchor=\"end\"");
}

std::string valueGrid(const Axis& axis, double top) {
  std::string out;
  // Rounded rather than truncated, because the quotient can come out just under a whole number and
  // the top line would then be lost.
  const int steps = static_cast<int>(std::lround((axis.high - axis.low) / axis.step));
  // Enough decimals to tell neighbouring labels apart: none for a step of 5, one for 0.2, two for
  // 0.05.
  const int decimals = axis.step < 1 ? (axis.step < 0.1 ? 2 : 1) : 0;
  for (int i = 0; i <= steps; ++i) {
    const double value = axis.low + i * axis.step;
    const double y = yOf(axis, value, top);
    out += line(kLeft, y, kRight, y, "stroke=\"#ddd\"");
    out += text(kLeft - 6, y + 4, decimalText(value, decimals), " text-anchor=\"end\"");
  }
  return out;
}

std::string polyline(const std::vector<std::pair<double, double>>& points, const Axis& axis,
                     double top, const std::string& style) {
  std::string out = "<polyline fill=\"none\" " + style + " points=\"";
  // Room for a blank, an x such as 690.0, a comma and a y such as 1366.0, so that a long curve
  // rarely makes the string grow again.
  out.reserve(out.size() + points.size() * 13);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ' ';
    appendDecimal(out, xOf(points[i].first), 1);
    out += ',';
    appendDecimal(out, yOf(axis, points[i].second, top), 1);
  }
  return out + "\"/>\n";
}

// The curve's points from one frequency to another, the ends given their own values.
std::vector<std::pair<double, double>> stretch(const Analysis& a, const Plot& plot,
                                               const FrequencyRange& range) {
  std::vector<std::pair<double, double>> points;
  const auto valueAt = [&](double f) {
    // A stretch reaching the edge of the grid has no crossing there, so it ends at the curve's own
    // value instead of on the limit line.
    if (f <= a.points.front().freqHz) return plot.values.front();
    if (f >= a.points.back().freqHz) return plot.values.back();
    return *plot.limit;  // the stretch's ends inside the grid are where it crosses the limit
  };
  points.emplace_back(range.fromHz, valueAt(range.fromHz));
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    const double f = a.points[i].freqHz;
    // Strict on both sides, because the two ends are added separately and a grid point equal to
    // one would appear twice.
    if (f > range.fromHz && f < range.toHz) points.emplace_back(f, plot.values[i]);
  }
  points.emplace_back(range.toHz, valueAt(range.toHz));
  return points;
}

std::string curves(const Analysis& a, const Plot& plot, double top, int index) {
  std::vector<std::pair<double, double>> all;
  for (std::size_t i = 0; i < a.points.size(); ++i)
    all.emplace_back(a.points[i].freqHz, plot.values[i]);
  // Must match the id drawnPlot gives its clipPath; the index keeps the ids distinct within the
  // one document.
  const std::string clip = " clip-path=\"url(#plot" + std::to_string(index) + ")\"";
  std::string out = "<g" + clip + ">\n";
  out += polyline(all, plot.axis, top,
                  std::string("stroke=\"") + kCurveColour + "\" stroke-width=\"1.5\"");
  // The limit and the red stretches follow the whole curve so that they cover it. stretch reads
  // plot.limit unchecked and relies on this test.
  if (plot.limit) {
    const double y = yOf(plot.axis, *plot.limit, top);
    out += line(kLeft, y, kRight, y,
                (std::string("stroke=\"") + kOverColour + "\" stroke-dasharray=\"6 4\"").c_str());
    for (const FrequencyRange& range : plot.over) {
      out += polyline(stretch(a, plot, range), plot.axis, top,
                      std::string("stroke=\"") + kOverColour + "\" stroke-width=\"2.5\"");
    }
  }
  if (plot.mark) {
    out += "<circle cx=\"" + px(xOf(plot.mark->freqHz)) + "\" cy=\"" +
           px(yOf(plot.axis, plot.mark->value, top)) + "\" r=\"4\" fill=\"none\" stroke=\"" +
           kOverColour + "\"/>\n";
  }
  return out + "</g>\n";
}

std::string drawnPlot(const Analysis& a, const Plot& plot, int index) {
  const double top = index * kPlotHeight;
  const std::string id = "plot" + std::to_string(index);
  std::string out = "<g>\n<title>" + escaped(plot.title) + "</title>\n";
  out += "<clipPath id=\"" + id + "\"><rect x=\"" + px(kLeft) + "\" y=\"" + px(top + kFrameTop) +
         "\" width=\"" + px(kRight - kLeft) + "\" height=\"" + px(kFrameBottom - kFrameTop) +
         "\"/></clipPath>\n";
  out += text(kLeft, top + 18, plot.title, " font-weight=\"bold\"");
  out += text(kLeft, top + 33, plot.note, " font-size=\"11\"");
  // The grid goes before the frame, so the black outline covers the pale lines along its edges.
  out += frequencyGrid(top) + valueGrid(plot.axis, top);
  out += "<rect x=\"" + px(kLeft) + "\" y=\"" + px(top + kFrameTop) + "\" width=\"" +
         px(kRight - kLeft) + "\" height=\"" + px(kFrameBottom - kFrameTop) +
         "\" fill=\"none\" stroke=\"#000\"/>\n";
  return out + curves(a, plot, top, index) + "</g>\n";
}

// values must not be empty: the end iterator would be dereferenced.
double highest(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

Plot levelPlot(const Analysis& a) {
  Plot plot;
  plot.title = "Level (dB, 0 = the pass band)";
  if (a.hasSpl) {
    // The difference between the two levels at the last point is what 0 dB on this plot means in
    // SPL: 88.5 against -0.1 gives 88.6.
    const AnalysisPoint& top = a.points.back();
    plot.title += ": " + decimalText(top.splDb - top.levelDb, 1) + " dB SPL at 1 m";
  }
  plot.note = levelSummary(a);
  plot.values = curveOf(a.points, &AnalysisPoint::levelDb);
  // The bottom is fixed, and a curve falling below -40 dB is clipped. The top is 10 unless the
  // peak is higher: a peak of 12 dB raises it to 20.
  plot.axis = {-40, std::max(10.0, std::ceil(highest(plot.values) / 10) * 10), 10};
  // Half the power is -3.01 dB, not exactly -3, which puts the circle's centre at that level.
  if (a.minus3Hz) plot.mark = CurvePeak{*a.minus3Hz, 10 * std::log10(0.5)};
  return plot;
}

// A plot of one curve on an axis from 0 to above its highest value (and the limit's).
Plot curvePlot(std::string title, std::string note, std::vector<double> values, double limit = 0,
               std::vector<FrequencyRange> over = {}) {
  Plot plot;
  plot.title = std::move(title);
  plot.note = std::move(note);
  // Has to come before values is moved away below. The extra fifth keeps the limit line off the
  // top edge: a limit of 5 with a lower curve asks for 6, giving steps of 2 up to 6.
  plot.axis = axisFromZero(std::max(highest(values), limit * 1.2));
  plot.values = std::move(values);
  // A limit of 0 means none, and curves then ignores over as well.
  if (limit > 0) plot.limit = limit;
  plot.over = std::move(over);
  return plot;
}

std::vector<Plot> plots(const Analysis& a) {
  std::vector<Plot> all = {levelPlot(a)};
  Plot phase = curvePlot("Phase (degrees)", "of the level above",
                         curveOf(a.points, &AnalysisPoint::phaseDeg));
  // Replaces the axis fitted to the data with a fixed one whose lines fall on quarter or eighth
  // turns.
  phase.axis = a.design.model == ResponseModel::kVented ? Axis{0, 360, 90} : Axis{0, 180, 45};
  all.push_back(std::move(phase));
  all.push_back(curvePlot("Group delay (ms)", "how late each frequency arrives",
                          curveOf(a.points, &AnalysisPoint::groupDelayMs)));
  // The remaining plots are stacked by their place in the list, so one left out leaves no gap in
  // the picture.
  if (a.hasImpedance) {
    all.push_back(curvePlot("Impedance (ohms)",
                            "of the driver in the box, its voice coil's inductance left out",
                            curveOf(a.points, &AnalysisPoint::impedanceOhm)));
  }
  if (a.hasExcursion) {
    all.push_back(curvePlot("Cone excursion, peak (mm)", coneSummary(a),
                            curveOf(a.points, &AnalysisPoint::excursionMm), a.xmaxMm, a.overXmax));
  }
  if (a.hasPortSpeed) {
    all.push_back(curvePlot("Port air speed, peak (m/s)", portSummary(a),
                            curveOf(a.points, &AnalysisPoint::portSpeedMs), a.portSpeedLimitMs,
                            a.overPortLimit));
  }
  return all;
}

}  // namespace

std::string svgText(const Analysis& a) {
  const std::vector<Plot> all = plots(a);
  // Three plots give a height of 690, all six 1380.
  const std::string height = px(all.size() * kPlotHeight);
  const std::vector<std::string> summary = summaryLines(a);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(kWidth) + "\" height=\"" +
         height + "\" viewBox=\"0 0 " + px(kWidth) + " " + height +
         "\" role=\"img\" aria-labelledby=\"title desc\" font-family=\"sans-serif\" "
         "font-size=\"12\">\n";
  // summary must have at least one line: the first becomes the title, the others the description,
  // joined as sentences.
  out += "<title id=\"title\">" + escaped(summary.front()) + "</title>\n<desc id=\"desc\">";
  for (std::size_t i = 1; i < summary.size(); ++i)
    out += escaped(summary[i]) + (i + 1 < summary.size() ? ". " : ".");
  // The white ground comes before the plots; placed later it would hide them, and without it the
  // picture would be transparent.
  out += "</desc>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  for (std::size_t i = 0; i < all.size(); ++i) out += drawnPlot(a, all[i], static_cast<int>(i));
  return out + "</svg>\n";
}

}  // namespace korvane
