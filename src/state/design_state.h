// The one program-wide record: every value a dialogue keeps lives here for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvane {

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

  // Keys and names. keyPress and answer are kept though nothing reads them back: they are the
  // program's own variables for the last key a wait or a yes/no question took.
  std::string keyPress;
  std::string menuChoice;
  std::string answer;
  std::string fileName;
  double lastTubeDiameter = 0;  // inches
};

}  // namespace korvane
