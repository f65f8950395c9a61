// The page's design record and the analysis as JSON.
#include "platform/web/analysis/web_analysis.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <utility>

#include "analysis/decimal_text.h"
#include "platform/analysis_files/analysis_files.h"
#include "state/failure.h"

namespace korvane {
namespace {

// The record's slots, in order; the page never reads them, so they are written here alone.
constexpr double ModelRecord::*kRecordFields[] = {
    &ModelRecord::fs,        &ModelRecord::qts,       &ModelRecord::vas,
    &ModelRecord::boxVolume, &ModelRecord::boxTuning, &ModelRecord::tuningRatioSq,
    &ModelRecord::k1,        &ModelRecord::k2,        &ModelRecord::k3,
    &ModelRecord::fc,        &ModelRecord::qtc,       &ModelRecord::re,
    &ModelRecord::qms,       &ModelRecord::qes,
};
// Before the fields: the model; after them: item 6's last tube.
constexpr std::size_t kRecordSize = 1 + std::size(kRecordFields) + 1;
// Enough for the curves to be drawn and read at a point; the exports carry their own.
constexpr int kCurveDecimals = 6;

// Builds one JSON text, the commas between members and elements put in as it goes.
class Json {
 public:
  // The bracket is itself a value, so it first takes the comma it may need inside its parent;
  // setting first_ then keeps a comma from following the bracket.
  void open(char bracket) {
    next();
    text_ += bracket;
    first_ = true;
  }
  // No next() here, so an empty container comes out as "[]". A single flag serves every depth:
  // once a container closes, its parent holds at least that one element, so whatever follows needs
  // a comma.
  void close(char bracket) {
    text_ += bracket;
    first_ = false;
  }
  // The name takes the comma and the escaping of string(). Setting first_ again lets the value
  // follow the colon bare, so a key must be followed by exactly one value, be it plain or a
  // container.
  void key(const char* name) {
    string(name);
    text_ += ':';
    first_ = true;
  }
  void string(std::string_view value) {
    next();
    text_ += '"';
    for (const char c : value) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        text_ += '\\';
        text_ += c;
      } else if (byte < 32 || byte > 126) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        text_ += escaped;
      } else {
        text_ += c;
      }
    }
    text_ += '"';
  }
  void number(double value, int decimals = kCurveDecimals) {
    next();
    appendDecimal(text_, value, decimals);
  }
  void boolean(bool value) {
    next();
    text_ += value ? "true" : "false";
  }
  void null() {
    next();
    text_ += "null";
  }
  void member(const char* name, double value) {
    key(name);
    number(value);
  }
  void member(const char* name, std::string_view value) {
    key(name);
    string(value);
  }
  // An empty optional becomes null, so the member is present whether or not the value is known.
  void member(const char* name, const std::optional<double>& value) {
    key(name);
    if (value) {
      number(*value);
    } else {
      null();
    }
  }
  // Moves the text out, so the builder is finished after this call.
  std::string take() { return std::move(text_); }

 private:
  // Runs before each value and each key. For a second member the sequence is: comma, name, colon,
  // then a value without a comma, because key() has set first_ again.
  void next() {
    if (!first_) text_ += ',';
    first_ = false;
  }
  std::string text_;
  bool first_ = true;
};

// Adds members to an object the caller has already opened. Any model but kVented is written as
// "sealed", so a state without a design has to be turned away earlier, as analysisJson does.
void writeDesign(Json& json, const ModelRecord& d) {
  json.member("model", d.model == ResponseModel::kVented ? "vented" : "sealed");
  json.member("driverName", d.driverName);
  json.key("box");
  json.open('{');
  json.member("volumeFt3", d.boxVolume);
  json.member("tuningHz", d.boxTuning);
  json.member("fcHz", d.fc);
  json.member("qtc", d.qtc);
  json.member("fsHz", d.fs);
  json.member("qts", d.qts);
  json.member("vasFt3", d.vas);
  json.close('}');
}

void writeFigures(Json& json, const Analysis& a, const DesignState& design) {
  json.key("driver");
  json.open('{');
  json.member("re", a.driver.re);
  json.member("qes", a.driver.qes);
  json.member("qms", a.driver.qms);
  json.key("measured");
  json.boolean(a.driver.measured);
  json.close('}');
  json.member("powerW", a.powerW);
  json.member("volts", a.volts);
  json.member("coneAreaCm2", a.coneAreaCm2);
  json.member("xmaxMm", a.xmaxMm);
  json.member("portDiameterIn", a.portDiameterIn);
  json.member("portCount", a.portCount);
  json.member("portSpeedLimitMs", a.portSpeedLimitMs);
  json.member("lastTubeIn", design.lastTubeDiameter);
  // Takes the last point of the grid, so the analysis must hold at least one point.
  const AnalysisPoint& top = a.points.back();
  // Sound pressure less the relative response at that point gives the passband level: 88 dB at a
  // response of -0.5 dB means 88.5. Without SPL the 0.0 is only a filler, and "spl" under "has"
  // tells the two apart.
  json.member("passbandSplDb", a.hasSpl ? top.splDb - top.levelDb : 0.0);
  json.key("has");
  json.open('{');
  // The pair's deduction turns each name into a const char*, so the four elements share one type
  // although the literals differ in length; the list needs that.
  for (const auto& [name, has] : {std::pair{"impedance", a.hasImpedance},
                                  {"spl", a.hasSpl},
                                  {"excursion", a.hasExcursion},
                                  {"portSpeed", a.hasPortSpeed}}) {
    json.key(name);
    json.boolean(has);
  }
  json.close('}');
}

// Each range becomes a two-number array, so 20 to 35 Hz and 90 to 100 Hz give two inner arrays in
// one outer; no ranges give an empty array.
void writeRanges(Json& json, const char* name, const std::vector<FrequencyRange>& ranges) {
  json.key(name);
  json.open('[');
  for (const FrequencyRange& range : ranges) {
    json.open('[');
    json.number(range.fromHz);
    json.number(range.toHz);
    json.close(']');
  }
  json.close(']');
}

void writeCrossings(Json& json, const Analysis& a) {
  json.member("minus3Hz", a.minus3Hz);
  json.member("minus6Hz", a.minus6Hz);
  json.member("minus10Hz", a.minus10Hz);
  // The key goes out before the choice, as both branches write exactly one value after it.
  json.key("peak");
  if (a.peak) {
    json.open('{');
    json.member("freqHz", a.peak->freqHz);
    json.member("levelDb", a.peak->value);
    json.close('}');
  } else {
    json.null();
  }
  writeRanges(json, "overXmax", a.overXmax);
  writeRanges(json, "overPortLimit", a.overPortLimit);
}

void writeCurves(Json& json, const Analysis& a) {
  struct Curve {
    const char* name;
    double AnalysisPoint::*field;
    bool has;
  };
  // Ties each JSON name to its field and to whether the analysis has it. A curve it lacks is left
  // out entirely, not written as an empty array.
  const Curve curves[] = {
      {"freqHz", &AnalysisPoint::freqHz, true},
      {"levelDb", &AnalysisPoint::levelDb, true},
      {"phaseDeg", &AnalysisPoint::phaseDeg, true},
      {"groupDelayMs", &AnalysisPoint::groupDelayMs, true},
      {"splDb", &AnalysisPoint::splDb, a.hasSpl},
      {"impedanceOhm", &AnalysisPoint::impedanceOhm, a.hasImpedance},
      {"impedancePhaseDeg", &AnalysisPoint::impedancePhaseDeg, a.hasImpedance},
      {"excursionMm", &AnalysisPoint::excursionMm, a.hasExcursion},
      {"portSpeedMs", &AnalysisPoint::portSpeedMs, a.hasPortSpeed},
  };
  json.key("curves");
  json.open('{');
  for (const Curve& curve : curves) {
    if (!curve.has) continue;
    json.key(curve.name);
    json.open('[');
    // Walks the same points for each curve, so equal indexes in all arrays belong to one
    // frequency, the one in "freqHz".
    for (const AnalysisPoint& point : a.points) json.number(point.*curve.field);
    json.close(']');
  }
  json.close('}');
}

void writeExports(Json& json, const Analysis& a) {
  json.key("exports");
  json.open('[');
  for (const ExportFile& file : exportFiles(a)) {
    json.open('{');
    json.member("extension", file.extension);
    json.member("text", file.text);
    json.close('}');
  }
  json.close(']');
}

std::string problemJson(const std::string& problem) {
  Json json;
  json.open('{');
  json.member("problem", problem);
  json.close('}');
  return json.take();
}

}  // namespace

// Slot 0 is the model, slots 1 to 14 the fields in the table's order, slot 15 the last tube.
// designOfRecord reads the same layout, so both must change together.
std::vector<double> designRecord(const DesignState& state) {
  std::vector<double> record;
  record.reserve(kRecordSize);
  record.push_back(static_cast<double>(state.lastModel.model));
  for (double ModelRecord::*field : kRecordFields) record.push_back(state.lastModel.*field);
  record.push_back(state.lastTubeDiameter);
  return record;
}

DesignState designOfRecord(const std::vector<double>& record, std::string driverName) {
  DesignState state;
  // An empty record has no front to read; the size check below then rejects it.
  const double model = record.empty() ? 0 : record.front();
  // Comparing as doubles before the cast rejects fractions, NaN and kNone, so only the two real
  // models reach the enum. A rejected record yields the default state, without the driver's name.
  if (record.size() != kRecordSize || (model != static_cast<double>(ResponseModel::kVented) &&
                                       model != static_cast<double>(ResponseModel::kSealed))) {
    return state;
  }
  state.lastModel.model = static_cast<ResponseModel>(static_cast<int>(model));
  state.lastModel.driverName = std::move(driverName);
  std::size_t slot = 1;
  for (double ModelRecord::*field : kRecordFields) state.lastModel.*field = record[slot++];
  // The loop has moved slot from 1 to 15, the last place in the record.
  state.lastTubeDiameter = record[slot];
  return state;
}

// The bare pointer carries no length: the caller must supply kCount values.
AnalysisInputs inputsOfArray(const double* inputs) {
  const auto at = [inputs](AnalysisInput slot) { return inputs[static_cast<int>(slot)]; };
  AnalysisInputs result;
  result.re = at(AnalysisInput::kRe);
  result.qes = at(AnalysisInput::kQes);
  result.powerW = at(AnalysisInput::kPowerW);
  result.volts = at(AnalysisInput::kVolts);
  result.coneDiameterIn = at(AnalysisInput::kConeDiameterIn);
  result.coneAreaCm2 = at(AnalysisInput::kConeAreaCm2);
  result.xmaxMm = at(AnalysisInput::kXmaxMm);
  result.portDiameterIn = at(AnalysisInput::kPortDiameterIn);
  // A count the page could not make whole is no count at all.
  const double ports = at(AnalysisInput::kPortCount);
  // The range test comes first, so the cast to int cannot overflow, and NaN fails at once. 2 stays
  // 2, while 2.5 (cut to 2, not equal) and 1001 become 0.
  result.portCount =
      ports >= 1 && ports <= 1000 && ports == static_cast<int>(ports) ? static_cast<int>(ports) : 0;
  result.portSpeedLimitMs = at(AnalysisInput::kPortSpeedLimitMs);
  return result;
}

std::string analysisJson(const DesignState& design, const AnalysisInputs& inputs, bool exports) {
  if (design.lastModel.model == ResponseModel::kNone) return problemJson("no design yet");
  const std::string problem = inputProblem(design.lastModel, inputs);
  if (!problem.empty()) return problemJson(problem);
  // Declared outside the try so that the result outlives it; only the computation is guarded, and
  // exceptions other than Failure pass through.
  std::optional<Analysis> analysis;
  try {
    analysis = analyzeLastDesign(design, inputs);
  } catch (const Failure& failure) {
    return problemJson("the design's figures are out of range (error " +
                       std::to_string(failure.code) + ")");
  }
  // Writing starts only once the analysis has succeeded, so a failure cannot leave half an object
  // behind.
  Json json;
  json.open('{');
  json.member("problem", "");
  writeDesign(json, analysis->design);
  writeFigures(json, *analysis, design);
  writeCrossings(json, *analysis);
  writeCurves(json, *analysis);
  if (exports) writeExports(json, *analysis);
  json.close('}');
  return json.take();
}

}  // namespace korvane
