// The one program-wide record: every value a dialogue keeps lives here for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvane {

// The response model a design ran: none before the first curve is computed.
enum class ResponseModel { kNone, kVented, kSealed };

// The exact values the last response model used, noted where it ran once its table was filled,
// so that what describes a design beyond the classic graph describes the box that graph drew.
struct ModelRecord {
  ResponseModel model = ResponseModel::kNone;
  std::string driverName;
  double fs = 0;  // Hz
  double qts = 0;
  double vas = 0;        // cubic feet
  double boxVolume = 0;  // cubic feet
  double boxTuning = 0;  // Hz; 0 for a sealed box
  // The vented model's terms: h squared (h = boxTuning / fs) and the denominator's k1, k2, k3.
  double tuningRatioSq = 0;
  double k1 = 0;
  double k2 = 0;
  double k3 = 0;
  // The sealed model's corner (Hz) and total Q.
  double fc = 0;
  double qtc = 0;
  // The driver's measured figures as they stood then (0 where never measured); whether they
  // belong to this driver is for the reader to judge.
  double re = 0;  // ohms
  double qms = 0;
  double qes = 0;
};

struct DesignState {
  // Driver.
  std::string driverName;
  double fs = 0;   // free-air resonance, Hz
  double qts = 0;  // total Q
  double vas = 0;  // equivalent compliance volume, cubic feet
  double re = 0;   // voice-coil DC resistance, ohms (measurement only)
  double qms = 0;
  double qes = 0;

  // Design.
  double boxVolume = 0;  // cubic feet
  double boxTuning = 0;  // Hz
  std::string designKind;

  // Defaults offered at prompts.
  std::string defaultName;
  double defaultFs = 0;
  double defaultQts = 0;
  double defaultVas = 0;
  double defaultVolume = 0;
  double defaultTuning = 0;

  // Response: levels in dB indexed by whole Hz; only 20, 25, ..., 200 are ever used.
  std::array<double, 201> responseDb{};
  std::int16_t freqHz = 0;
  double graphFreqScale = 0;
  ModelRecord lastModel;  // what the table was last filled from

  // Keys and names. keyPress and answer are kept though nothing reads them back: they are the
  // program's own variables for the last key a wait or a yes/no question took.
  std::string keyPress;
  std::string menuChoice;
  std::string answer;
  std::string fileName;
  double lastTubeDiameter = 0;  // inches
};

}  // namespace korvane
