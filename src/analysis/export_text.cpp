// FRD, ZMA and CSV texts, and the summary they open with.
#include "analysis/export_text.h"

#include <initializer_list>

#include "analysis/decimal_text.h"

namespace korvane {
namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr int kDecimals = 4;
// The same cubic foot as kCubicFootM3 in box_model.h, times 1000; the two have to agree.
constexpr double kLitresPerCubicFoot = 28.316846592;

// The name as the screen shows it: a blank for every byte outside printable ASCII.
std::string shownName(const std::string& name) {
  std::string shown = name;
  for (char& c : shown) {
    // Bytes past 127 are negative where char is signed and above 126 where it is not, so the two
    // tests together catch them on either kind of platform. Line breaks become blanks too, which
    // keeps the name on its one summary line.
    if (c < 32 || c > 126) c = ' ';
  }
  return shown.empty() ? "the driver" : shown;
}

std::string hz(double value) {
  // Two decimals below 100 Hz and one from there on: 38.25 Hz, but 120.5 Hz. The choice is made
  // before rounding, so 99.996 gives 100.00 Hz.
  return decimalText(value, value < 100 ? 2 : 1) + " Hz";
}

std::string rangesText(const std::vector<FrequencyRange>& ranges) {
  std::string text;
  for (const FrequencyRange& range : ranges) {
    if (!text.empty()) text += " and ";
    text += "from " + hz(range.fromHz) + " to " + hz(range.toHz);
  }
  return text;
}

// "stays within LIMIT", or "passes LIMIT from A to B" for each stretch above it.
std::string againstLimit(const std::string& limit, const std::vector<FrequencyRange>& over) {
  return over.empty() ? "stays within " + limit : "passes " + limit + " " + rangesText(over);
}

std::string boxLine(const ModelRecord& d) {
  std::string line = "box " + decimalText(d.boxVolume, 4) + " cubic feet (" +
                     decimalText(d.boxVolume * kLitresPerCubicFoot, 2) + " litres)";
  if (d.model == ResponseModel::kVented) {
    line += " tuned to " + hz(d.boxTuning);
  } else {
    // A sealed box has no tuning, so its corner and total Q stand in that place.
    line += ", fc " + hz(d.fc) + ", Qtc " + decimalText(d.qtc, 4);
  }
  return line + "; fs " + hz(d.fs) + ", Qts " + decimalText(d.qts, 4) + ", Vas " +
         decimalText(d.vas, 4) + " cubic feet";
}

std::string driverLine(const Analysis& a) {
  const DriverFigures& d = a.driver;
  if (d.re <= 0 && d.qes <= 0) return "driver: RE and QES not known, so no impedance or drive";
  std::string line = "driver:";
  if (d.re > 0) line += " RE " + decimalText(d.re, 2) + " ohms";
  if (d.qes > 0) {
    // The comma belongs only after an RE figure: "driver: RE 5.50 ohms, Qes 0.4000", but "driver:
    // Qes 0.4000" when RE is not known.
    line += std::string(d.re > 0 ? "," : "") + " Qes " + decimalText(d.qes, 4) + ", Qms " +
            decimalText(d.qms, 4);
  }
  return line + (d.measured ? " (item 1's measurement)" : " (as given)");
}

std::string driveLine(const Analysis& a) {
  std::string drive;
  // Either figure may be 0 when RE is not known. With both, 1 W into 8 ohms reads "1.00 W into RE
  // (2.83 V)"; with one, that one stands alone.
  if (a.powerW > 0) drive = decimalText(a.powerW, 2) + " W into RE";
  if (a.powerW > 0 && a.volts > 0) drive += " (" + decimalText(a.volts, 2) + " V)";
  if (a.powerW <= 0) drive = decimalText(a.volts, 2) + " V";
  // Taking the relative level from the level at 1 m leaves the pass band's own level, even if the
  // response is not quite flat at the top of the grid: 88.9 dB SPL at -0.1 dB gives 89.0. This
  // needs splDb filled in, so summaryLines calls it only under hasSpl.
  const AnalysisPoint& top = a.points.back();
  return "drive: " + drive + "; " + decimalText(top.splDb - top.levelDb, 1) +
         " dB SPL at 1 m in the pass band, on a large baffle";
}

void appendRow(std::string& text, std::initializer_list<double> values, char separator) {
  bool first = true;
  for (double value : values) {
    if (!first) text += separator;
    first = false;
    appendDecimal(text, value, kDecimals);
  }
  text += kLineEnd;
}

std::string comments(const Analysis& a, const std::string& columns) {
  std::string text;
  // The leading asterisk marks each summary line as a comment, apart from the rows of numbers
  // below.
  for (const std::string& line : summaryLines(a)) text += "* " + line + kLineEnd;
  return text + "* " + columns + kLineEnd;
}

}  // namespace

std::string levelSummary(const Analysis& a) {
  const auto fall = [](const char* what, const std::optional<double>& at) {
    // An empty value means the grid holds no such fall. The 10 Hz is written out here, so it has
    // to follow kGridFirstHz if that changes.
    return std::string(what) + (at ? " at " + hz(*at) : " below 10 Hz");
  };
  std::string line = fall("-3 dB", a.minus3Hz) + ", " + fall("-6 dB", a.minus6Hz) + ", " +
                     fall("-10 dB", a.minus10Hz) + "; ";
  if (!a.peak) return line + "no peak: the level rises to the pass band";
  // decimalText writes a minus but never a plus, so the plus is added here: 1.25 reads "+1.25 dB".
  return line + "peak " + (a.peak->value >= 0 ? "+" : "") + decimalText(a.peak->value, 2) +
         " dB at " + hz(a.peak->freqHz);
}

std::string coneSummary(const Analysis& a) {
  std::string line = "cone: " + decimalText(a.coneAreaCm2, 1) + " cm2";
  // Without a known Xmax the list of ranges says nothing, and an empty one would otherwise read as
  // "stays within".
  if (a.xmaxMm <= 0) return line + ", Xmax not known";
  return line + "; peak excursion " +
         againstLimit("Xmax " + decimalText(a.xmaxMm, 2) + " mm", a.overXmax);
}

std::string portSummary(const Analysis& a) {
  return "port: " + std::to_string(a.portCount) + " x " + decimalText(a.portDiameterIn, 2) +
         " inches; peak air speed " +
         againstLimit(decimalText(a.portSpeedLimitMs, 1) + " m/s", a.overPortLimit);
}

std::vector<std::string> summaryLines(const Analysis& a) {
  const char* kind = a.design.model == ResponseModel::kVented ? "vented" : "sealed";
  std::vector<std::string> lines = {
      "korvane: " + shownName(a.design.driverName) + " in a " + kind + " box",
      boxLine(a.design),
      levelSummary(a),
      driverLine(a),
  };
  // Each of these lines rests on figures that are left at 0 when its flag is false, so the flag
  // decides whether it appears.
  if (a.hasSpl) lines.push_back(driveLine(a));
  if (a.hasExcursion) lines.push_back(coneSummary(a));
  if (a.hasPortSpeed) lines.push_back(portSummary(a));
  return lines;
}

std::string frdText(const Analysis& a) {
  const char* level = a.hasSpl ? "level (dB SPL at 1 m)" : "level (dB, 0 = the pass band)";
  std::string text = comments(a, std::string("frequency (Hz), ") + level + ", phase (degrees)");
  for (const AnalysisPoint& p : a.points) {
    // The level column switches between dB SPL and relative dB on the same flag as its heading
    // above; change both together.
    appendRow(text, {p.freqHz, a.hasSpl ? p.splDb : p.levelDb, p.phaseDeg}, ' ');
  }
  return text;
}

// The impedance fields hold their default 0 unless hasImpedance is set, so the table means
// something only for such an analysis.
std::string zmaText(const Analysis& a) {
  std::string text = comments(a, "frequency (Hz), impedance (ohms), phase (degrees)");
  for (const AnalysisPoint& p : a.points) {
    appendRow(text, {p.freqHz, p.impedanceOhm, p.impedancePhaseDeg}, ' ');
  }
  return text;
}

std::string csvText(const Analysis& a) {
  // The CSV opens directly with its column names, without the summary lines of the other two
  // formats. No name contains a comma, so none needs quoting.
  std::string text = "frequency (Hz),level (dB),phase (degrees),group delay (ms)";
  if (a.hasSpl) text += ",level at 1 m (dB SPL)";
  if (a.hasImpedance) text += ",impedance (ohms),impedance phase (degrees)";
  if (a.hasExcursion) text += ",cone excursion peak (mm)";
  if (a.hasPortSpeed) text += ",port air speed peak (m/s)";
  text += kLineEnd;
  for (const AnalysisPoint& p : a.points) {
    // The columns in the header's order.
    const auto column = [&text](double value) {
      text += ',';
      appendDecimal(text, value, kDecimals);
    };
    // The frequency is appended directly because column puts a comma before its value, and a row
    // must not start with one.
    appendDecimal(text, p.freqHz, kDecimals);
    column(p.levelDb);
    column(p.phaseDeg);
    column(p.groupDelayMs);
    // These conditions repeat the header's, in the same order; a column added to one side only
    // would shift the values under the wrong names.
    if (a.hasSpl) column(p.splDb);
    if (a.hasImpedance) {
      column(p.impedanceOhm);
      column(p.impedancePhaseDeg);
    }
    if (a.hasExcursion) column(p.excursionMm);
    if (a.hasPortSpeed) column(p.portSpeedMs);
    text += kLineEnd;
  }
  return text;
}

}  // namespace korvane
