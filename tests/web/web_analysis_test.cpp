// The page's analysis: the design record it is handed keeps the design whole, its inputs arrive in
// their slots, and its JSON carries the runner's exports byte for byte and the reason where the
// inputs do not fit.
#include "platform/web/analysis/web_analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/analysis_files/analysis_files.h"
#include "support/designs.h"

namespace korvane::testing {
namespace {

// A driver whose name holds a byte outside ASCII, in a vented box with item 6's tube; a driver
// from a file in a sealed box.
DesignState ventedDesign() {
  // A hex escape takes in every hex digit that follows, so the space after \xe9 also ends it; with
  // the 8 directly behind, the literal would no longer hold the byte 0xE9.
  return measuredVentedDesign("W\xe9 8");
}

DesignState sealedDesign() {
  return loadedSealedDesign("LOADED");
}

// The JSON string that follows `"name":` at or after from, each \u00XX its one byte.
std::string stringAfter(const std::string& json, const std::string& name, std::size_t from = 0) {
  std::size_t at = json.find("\"" + name + "\":\"", from);
  if (at == std::string::npos) return "(no " + name + ")";
  // The 4 covers the two quotes around the name, the colon and the value's opening quote: for
  // text, 4 + 4 = 8 characters, which leaves at on the value's first byte.
  at += name.size() + 4;
  std::string text;
  // Only an unescaped quote ends the value, since the escape branches step over the character
  // behind a backslash.
  while (json[at] != '"') {
    if (json[at] != '\\') {
      text += json[at++];
    } else if (json[at + 1] == 'u') {
      text += static_cast<char>(std::stoi(json.substr(at + 2, 4), nullptr, 16));
      at += 6;
    } else {
      text += json[at + 1];
      at += 2;
    }
  }
  return text;
}

// Drives by power and leaves volts and re at their defaults, so the same inputs serve both the
// vented and the sealed design.
AnalysisInputs givenInputs() {
  AnalysisInputs inputs;
  inputs.powerW = 20;
  inputs.coneDiameterIn = 6.5;
  inputs.xmaxMm = 4;
  inputs.portCount = 2;
  inputs.portSpeedLimitMs = 12;
  return inputs;
}

TEST(WebAnalysis, TheRecordAndNameDescribeTheDesignTheRunnerAnalyses) {
  for (const DesignState& state : {ventedDesign(), sealedDesign()}) {
    SCOPED_TRACE(state.lastModel.driverName);
    // The name goes beside the record as a separate argument. The round trip is judged by the
    // analysis JSON, so it covers what the analysis shows rather than comparing fields one by one.
    const DesignState handed = designOfRecord(designRecord(state), state.lastModel.driverName);
    EXPECT_EQ(analysisJson(handed, givenInputs(), true), analysisJson(state, givenInputs(), true));
  }
}

TEST(WebAnalysis, TheExportsAreTheRunnersBytes) {
  for (const DesignState& state : {ventedDesign(), sealedDesign()}) {
    SCOPED_TRACE(state.lastModel.driverName);
    const std::string json = analysisJson(state, givenInputs(), true);
    const std::vector<ExportFile> files = exportFiles(*analyzeLastDesign(state, givenInputs()));
    // Searching from the exports key on keeps earlier members of the JSON from being taken for an
    // export's.
    std::size_t at = json.find("\"exports\":");
    ASSERT_NE(at, std::string::npos);
    for (const ExportFile& file : files) {
      at = json.find("\"extension\":", at);
      EXPECT_EQ(stringAfter(json, "extension", at), file.extension);
      EXPECT_EQ(stringAfter(json, "text", at), file.text);
      // One step past the extension just found, so that the next search, and the check for surplus
      // exports after the loop, cannot match it again.
      at += 1;
    }
    EXPECT_EQ(json.find("\"extension\":", at), std::string::npos) << "more exports than files";
  }
  EXPECT_EQ(analysisJson(ventedDesign(), givenInputs(), false).find("\"exports\""),
            std::string::npos);
}

TEST(WebAnalysis, TheNameTravelsAsItsBytes) {
  const std::string json = analysisJson(ventedDesign(), {}, false);
  EXPECT_NE(json.find("\"driverName\":\"W\\u00e9 8\""), std::string::npos);
  EXPECT_EQ(stringAfter(json, "driverName"), "W\xe9 8");
}

TEST(WebAnalysis, EachInputArrivesFromItsSlot) {
  double slots[static_cast<int>(AnalysisInput::kCount)];
  // Each slot gets its own nonzero whole number, slot 3 holding 13 for instance, so a swapped slot
  // shows and the port count converts without loss.
  for (int i = 0; i < static_cast<int>(AnalysisInput::kCount); ++i) slots[i] = 10 + i;
  const AnalysisInputs inputs = inputsOfArray(slots);
  const struct {
    double got;
    AnalysisInput slot;
  } cases[] = {
      {inputs.re, AnalysisInput::kRe},
      {inputs.qes, AnalysisInput::kQes},
      {inputs.powerW, AnalysisInput::kPowerW},
      {inputs.volts, AnalysisInput::kVolts},
      {inputs.coneDiameterIn, AnalysisInput::kConeDiameterIn},
      {inputs.coneAreaCm2, AnalysisInput::kConeAreaCm2},
      {inputs.xmaxMm, AnalysisInput::kXmaxMm},
      {inputs.portDiameterIn, AnalysisInput::kPortDiameterIn},
      {static_cast<double>(inputs.portCount), AnalysisInput::kPortCount},
      {inputs.portSpeedLimitMs, AnalysisInput::kPortSpeedLimitMs},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, 10 + static_cast<int>(c.slot));
}

TEST(WebAnalysis, InputsThatDoNotFitGiveTheReasonAlone) {
  AnalysisInputs volts;
  volts.volts = 2.83;
  AnalysisInputs noPorts;
  double slots[static_cast<int>(AnalysisInput::kCount)] = {};
  slots[static_cast<int>(AnalysisInput::kPowerW)] = 1;
  // With 1.5 the port count is not whole; the last case expects a refusal, not a count cut down to
  // 1.
  slots[static_cast<int>(AnalysisInput::kPortCount)] = 1.5;
  noPorts = inputsOfArray(slots);
  const struct {
    const char* what;
    DesignState design;
    AnalysisInputs inputs;
    const char* json;
  } cases[] = {
      {"no design", DesignState{}, {}, R"({"problem":"no design yet"})"},
      {"a record of another length",
       designOfRecord({2, 30}, "X"),
       {},
       R"({"problem":"no design yet"})"},
      {"volts without re", sealedDesign(), volts, R"({"problem":"a drive in volts needs RE"})"},
      {"half a port", ventedDesign(), noPorts, R"({"problem":"there must be at least one port"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing the whole string also proves that no exports accompany the reason, although they
    // are asked for.
    EXPECT_EQ(analysisJson(c.design, c.inputs, true), c.json);
  }
}

}  // namespace
}  // namespace korvane::testing
