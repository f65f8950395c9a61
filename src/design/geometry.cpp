// Box geometry, each formula through the checked arithmetic in its written order.
#include "design/geometry.h"

#include "arith/checked.h"

namespace korvane {

double grossVolumeOf(double boxVolume) {
  return mul(1.1, boxVolume);
}

void goldenDimensions(double boxVolume, GoldenBox& box) {
  box.grossCubicInches = mul(mul(1728, boxVolume), 1.1);
  // A power below one in magnitude is taken of the magnitude, so a negative volume gives the
  // dimensions of its magnitude.
  box.boxWidth = power(box.grossCubicInches, 1.0 / 3.0);
  box.boxDepth = mul(0.618, box.boxWidth);
  box.boxHeight = mul(1.618, box.boxWidth);
}

void ventLength(PortTube& tube) {
  tube.ventBoxCubicInches = mul(1728, tube.ventBoxCubicFeet);
  tube.tubeRadius = divide(tube.tubeDiameter, 2);
  const double numerator = mul(1.463e7, power(tube.tubeRadius, 2));
  const double denominator = mul(power(tube.ventTuning, 2), tube.ventBoxCubicInches);
  tube.ventLengthIn = sub(divide(numerator, denominator), mul(1.463, tube.tubeRadius));
}

}  // namespace korvane
