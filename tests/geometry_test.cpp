// Box geometry as pure functions: golden-proportion dimensions and the port tube length.
#include "design/geometry.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The width is the cube root of the gross volume in cubic inches: 1 cubic foot becomes 1.1, or
// 1900.8 cubic inches, so the width is 12.387. A negative volume keeps its sign in
// grossCubicInches, yet its sides are those of the same positive volume.
TEST(GoldenProportion, DimensionsOfTheVolumePlusTenPercent) {
  struct Case {
    double boxVolume;
    double grossVolume, height, width, depth;
  } cases[] = {
      {1, 1.1, 20.042751, 12.387361, 7.655389},
      {2, 2.2, 25.252284, 15.607097, 9.645186},
      {-2, -2.2, 25.252284, 15.607097, 9.645186},
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxVolume);
    EXPECT_NEAR(grossVolumeOf(c.boxVolume), c.grossVolume, 1e-12);
    GoldenBox box;
    goldenDimensions(c.boxVolume, box);
    EXPECT_NEAR(box.grossCubicInches, 1728 * c.grossVolume, 1e-9);
    EXPECT_NEAR(box.boxHeight, c.height, 1e-6);
    EXPECT_NEAR(box.boxWidth, c.width, 1e-6);
    EXPECT_NEAR(box.boxDepth, c.depth, 1e-6);
  }
}

// 1.618 * 0.618 is 0.999924, so the three sides multiply to slightly less than the gross volume.
// Factors with more places would fail here.
TEST(GoldenProportion, TheFactorsAreTheWrittenOnesNotTheRatioToMorePlaces) {
  GoldenBox box;
  goldenDimensions(2, box);
  EXPECT_NEAR(box.boxHeight * box.boxWidth * box.boxDepth, 0.999924 * box.grossCubicInches, 1e-8);
  EXPECT_DOUBLE_EQ(box.boxDepth, 0.618 * box.boxWidth);
  EXPECT_DOUBLE_EQ(box.boxHeight, 1.618 * box.boxWidth);
}

// In the second case a narrow tube tuned high in a large box comes out below zero; that length is
// returned as it is, not raised to zero.
TEST(VentLength, LengthOfTheTube) {
  struct Case {
    double diameter, tuning, volume;
    double length;
  } cases[] = {
      {3, 35, 2, 5.580798},
      {0.1, 250, 99, -0.073147},
      {4, 25, 0.5, 105.444370},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diameter);
    PortTube tube;
    tube.tubeDiameter = c.diameter;
    tube.ventTuning = c.tuning;
    tube.ventBoxCubicFeet = c.volume;
    ventLength(tube);
    EXPECT_DOUBLE_EQ(tube.ventBoxCubicInches, 1728 * c.volume);
    EXPECT_DOUBLE_EQ(tube.tubeRadius, c.diameter / 2);
    EXPECT_NEAR(tube.ventLengthIn, c.length, 1e-6);
  }
}

}  // namespace
}  // namespace korvane
