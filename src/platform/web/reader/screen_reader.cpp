// Reading the display for a screen reader: the glyphs of each row, and the graph in words from
// the points it drew.
#include "platform/web/reader/screen_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "console/font.h"

namespace korvane {
namespace {

// The frequencies labelled under the graph, whose levels a sighted user reads off first.
constexpr double kLabelledHz[] = {20, 40, 60, 80, 100, 140, 200};
// The levels whose crossings tell where the bass rolls off.
constexpr double kCrossingDb[] = {-3, -10};
// Rows of the graph's labels: the driver's name above, the box volume and tuning below.
constexpr int kNameRow = 1;
constexpr int kBoxRow = 23;

std::string rowText(const Display& display, int row) {
  std::string text;
  if (display.textMode) {
    text = display.textRows[row - 1];
  } else {
    for (int column = 1; column <= kGridColumns; ++column) {
      const int code = characterOf(display.canvas.cell(row, column));
      text += code >= 0 ? static_cast<char>(code) : ' ';
    }
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The words of a row, single blanks between them.
std::string words(const std::string& row) {
  std::string out;
  for (std::size_t at = 0; at < row.size();) {
    const std::size_t start = row.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const std::size_t end = row.find(' ', start);
    if (!out.empty()) out += ' ';
    out += row.substr(start, end - start);
    at = end == std::string::npos ? row.size() : end;
  }
  return out;
}

// A frequency to the nearest whole hertz, as a number.
std::string wholeHz(double freqHz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", freqHz);
  return text;
}

std::string hertz(double freqHz) {
  return wholeHz(freqHz) + " hertz";
}

// A level to a tenth of a dB, with its sign; no sign for a level that rounds to 0.
std::string decibels(double levelDb) {
  char text[32];
  std::snprintf(text, sizeof text, std::fabs(levelDb) < 0.05 ? "0.0 dB" : "%+.1f dB", levelDb);
  return text;
}

// A bound or a crossing level in whole dB, with its sign: "-3 dB".
std::string wholeDb(double levelDb) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.0f dB", levelDb);
  return text;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// The level at a frequency, on the straight line between the drawn points either side of it.
double levelAt(const ShownGraph& graph, double freqHz) {
  const std::vector<CurvePoint>& points = graph.points;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const CurvePoint &a = points[i - 1], &b = points[i];
    if (freqHz <= b.freqHz)
      return a.levelDb + (b.levelDb - a.levelDb) * (freqHz - a.freqHz) / (b.freqHz - a.freqHz);
  }
  return points.back().levelDb;
}

std::string levelsSentence(const ShownGraph& graph) {
  std::vector<std::string> levels;
  for (const double freqHz : kLabelledHz) {
    if (freqHz < graph.points.front().freqHz || freqHz > graph.points.back().freqHz) continue;
    levels.push_back(hertz(freqHz) + " " + decibels(levelAt(graph, freqHz)));
  }
  return levels.empty() ? "" : " Level at " + listed(levels) + ".";
}

// Where the curve passes through a level, on the straight line between the drawn points on
// either side of it, in the order of frequency.
std::string crossingsSentence(const ShownGraph& graph) {
  struct Crossing {
    double freqHz;
    double levelDb;
    bool rising;
  };
  std::vector<Crossing> crossings;
  for (std::size_t i = 1; i < graph.points.size(); ++i) {
    const CurvePoint &a = graph.points[i - 1], &b = graph.points[i];
    std::vector<Crossing> between;
    for (const double levelDb : kCrossingDb) {
      if ((a.levelDb < levelDb) == (b.levelDb < levelDb)) continue;
      const double freqHz =
          a.freqHz + (b.freqHz - a.freqHz) * (levelDb - a.levelDb) / (b.levelDb - a.levelDb);
      between.push_back({freqHz, levelDb, a.levelDb < levelDb});
    }
    std::sort(between.begin(), between.end(),
              [](const Crossing& x, const Crossing& y) { return x.freqHz < y.freqHz; });
    crossings.insert(crossings.end(), between.begin(), between.end());
  }
  std::vector<std::string> told;
  for (std::size_t i = 0; i < crossings.size(); ++i) {
    const Crossing& c = crossings[i];
    // The direction is said where it changes.
    const bool turned = i == 0 || crossings[i - 1].rising != c.rising;
    const std::string way = !turned  ? ""
                            : i == 0 ? (c.rising ? "Rises " : "Falls ")
                                     : (c.rising ? "rises " : "falls ");
    told.push_back(way + "through " + wholeDb(c.levelDb) + " at " + hertz(c.freqHz));
  }
  std::string text = told.empty() ? "" : " " + listed(told) + ".";
  // A level the curve never reaches is as telling as a crossing.
  for (const double levelDb : kCrossingDb) {
    const bool below = std::all_of(graph.points.begin(), graph.points.end(),
                                   [&](const CurvePoint& p) { return p.levelDb < levelDb; });
    if (below) text += " Stays below " + wholeDb(levelDb) + ".";
  }
  return text;
}

std::string peakSentence(const ShownGraph& graph) {
  const CurvePoint* peak = &graph.points.front();
  for (const CurvePoint& point : graph.points)
    if (point.levelDb > peak->levelDb) peak = &point;
  if (peak->levelDb <= 0) return "";
  return " Peak " + decibels(peak->levelDb) + " at " + hertz(peak->freqHz) + ".";
}

// Each run of points held at a bound of the axis: where the curve was cut.
std::string cutsSentence(const ShownGraph& graph) {
  std::vector<std::string> cuts;
  for (const double boundDb : {graph.floorDb, graph.ceilingDb}) {
    auto atBound = [&](const CurvePoint& point) {
      return boundDb == graph.floorDb ? point.levelDb <= boundDb : point.levelDb >= boundDb;
    };
    const std::vector<CurvePoint>& points = graph.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (!atBound(points[i])) continue;
      std::size_t last = i;
      while (last + 1 < points.size() && atBound(points[last + 1])) ++last;
      const std::string where =
          last == i ? "at " + hertz(points[i].freqHz)
                    : "from " + wholeHz(points[i].freqHz) + " to " + hertz(points[last].freqHz);
      cuts.push_back(wholeDb(boundDb) + " " + where);
      i = last;
    }
  }
  return cuts.empty() ? "" : " Cut off at " + listed(cuts) + ".";
}

std::string graphOf(const ReaderScreen& screen, const ShownGraph& graph) {
  std::string text = "Graph of the predicted bass response";
  const std::string name = words(screen.rows[kNameRow - 1]);
  if (!name.empty()) text += " of " + name;
  text += ": level in dB from +10 to -40 upward, against frequency from 20 to 200 hertz across.";
  const std::string box = words(screen.rows[kBoxRow - 1]);
  if (!box.empty()) text += " " + box;
  if (graph.points.empty()) return text;
  return text + levelsSentence(graph) + crossingsSentence(graph) + peakSentence(graph) +
         cutsSentence(graph);
}

}  // namespace

ReaderScreen readerScreen(const Display& display) {
  ReaderScreen screen;
  for (int row = 1; row <= kGridRows; ++row) screen.rows[row - 1] = rowText(display, row);
  if (!display.textMode && display.graph) screen.graph = graphOf(screen, *display.graph);
  return screen;
}

}  // namespace korvane
