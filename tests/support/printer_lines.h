// Printer text for assertions: each line followed by the carriage return and line feed it ends
// with.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace korvane::testing {

inline std::string printerLines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (const std::string_view line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

// The report of the optimum design for Q SUB TS 0.4, V SUB AS 2 and 30 Hz after its volume was
// changed to 1 cubic foot.
inline std::string optimumChangedReport(std::string_view name) {
  return printerLines(
      {"VENTED ENCLOSURE DESIGN FOR " + std::string(name), "", "Q SUB TS= 0.4000",
       "V SUB AS=  2.00", "FREE AIR RESONANCE= 30.00 HERTZ", "ENCLOSURE VOLUME=  1.0000 CUBIC FEET",
       "TUNE ENCLOSURE FOR RESONANCE AT 37.19 HERTZ", "SYSTEM CUTOFF (THREE dB DOWN)=  40.70 HERTZ",
       "PEAK OR DIP IN THE RESPONSE=  +1.81 dB", "", "", ""});
}

// The report of the sealed design for Q SUB TS 0.35, V SUB AS 2, 30 Hz and a target of 0.707.
inline std::string sealedWorkedReport(std::string_view name) {
  return printerLines({"SEALED ENCLOSURE DESIGN FOR " + std::string(name), "", "Q SUB TS= 0.3500",
                       "V SUB AS= 2.0000 CUBIC FEET", "FREE AIR RESONANCE= 30.00 HERTZ",
                       "ENCLOSURE VOLUME=  0.6500 CUBIC FEET",
                       "SYSTEM CUTOFF FREQUENCY=  60.61 HERTZ", "Q SUB TC= 0.7067",
                       "ALPHA=  3.0769", "", "", ""});
}

}  // namespace korvane::testing
