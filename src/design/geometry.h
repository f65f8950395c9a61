// Box geometry: inside dimensions in golden proportion, and the length of a round port tube.
#pragma once

namespace korvane {

// The enclosure dimensions for a working volume plus ten per cent.
struct GoldenBox {
  double grossVolume = 0;       // cubic feet
  double grossCubicInches = 0;  // cubic inches
  double boxWidth = 0;          // inches
  double boxDepth = 0;          // inches
  double boxHeight = 0;         // inches
};

// In two steps, because the dialogue shows the gross volume before the rest is computed.
// grossVolumeOf: boxVolume (cubic feet) plus ten per cent. Throws Failure 6 only for a volume near
// the top of the double range.
double grossVolumeOf(double boxVolume);
// goldenDimensions: the gross cubic inches of boxVolume, then the width, the cube root of their
// magnitude, the depth 0.618 and the height 1.618 times the width; grossVolume is left as it is.
// Throws Failure 6 for a volume above about 1.04E305.
void goldenDimensions(double boxVolume, GoldenBox& box);

// The port tube's working values; the three answers go in, the rest comes out.
struct PortTube {
  double tubeDiameter = 0;  // inches
  double ventTuning = 0;    // Hz
  double ventBoxCubicFeet = 0;
  double ventBoxCubicInches = 0;
  double tubeRadius = 0;    // inches
  double ventLengthIn = 0;  // inches; negative when the tube is wide for the box and tuning
};

// Computes ventBoxCubicInches from ventBoxCubicFeet, then tubeRadius and ventLengthIn, in that
// order. Throws an arithmetic Failure (11 for a zero tuning or volume, which the calculator
// refuses).
void ventLength(PortTube& tube);

}  // namespace korvane
