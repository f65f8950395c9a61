// The driver file's text: the four lines the save writes, the field reader the load uses, and the
// path a typed name stands for. Pure: no screen, no disk.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "state/design_state.h"

namespace korvane {

// The file's four lines, each ended by CR LF: the name, then fs, qts and vas in the plain form.
// A name that holds a comma or a line end is written between double quotes, so that it reads
// back whole; any other name is written character for character.
std::array<std::string, 4> driverFileLines(const DesignState& state);

// The path for a typed file name: letters of the file's own name (after the last "/") in
// capitals; a directory part is kept as typed.
std::string driverFilePath(const std::string& fileName);

// Reads the fields of a driver file from a stream of bytes (nextByte gives 0..255, or -1 at the
// physical end); byte 26 ends the file too.
class FieldReader {
 public:
  explicit FieldReader(std::function<int()> nextByte);

  // A text field: blanks skipped, then a quoted text or the text up to a comma or line end, at
  // most 255 characters. Throws Failure 62 when the file ends before or inside it.
  std::string textField();
  // A numeric field read by parseNumber (an infinity when it is beyond the double range).
  // Throws Failure 62 when the file ends before its first character.
  double numericField();

 private:
  int peek();
  void take() { ahead_ = kNothing; }
  void skipBlanks();
  void endField();

  static constexpr int kNothing = -2;
  std::function<int()> nextByte_;
  int ahead_ = kNothing;
  bool ended_ = false;
};

// Reads the name, fs, qts and vas in that order, storing each the moment it is read. Throws
// Failure 62 when the file ends first (the fields read so far stay stored), and Failure 6 after
// all four when a number is beyond the double range (that field keeps its old value).
void readDriverFields(FieldReader& reader, DesignState& state);

}  // namespace korvane
