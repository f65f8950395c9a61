// The vented alignments as pure functions: the optimum by its power laws, a changed volume, the
// response peak, and what a failing formula leaves stored.
#include "design/alignment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/failure.h"
#include "support/drivers.h"

namespace korvane {
namespace {

using testing::driverState;

// Runs the vented alignment formulas on driver records built by driverState and compares what they
// leave in DesignState and VentedFigures with figures worked out beforehand. Box volume and tuning
// come back in the state, the cutoff in the figures. The failure cases rely on the order of work
// inside optimumAlignment: volume is stored first, then the cutoff is computed, then the tuning,
// so an early failure must leave the later fields alone.
TEST(OptimumAlignment, PowerLawsOfTheDriver) {
  struct Case {
    double qts, vas, fs;
    double boxVolume, cutoffHz, boxTuning;
  } cases[] = {
      {0.4, 2, 30, 1.9447239499, 30.2966980241, 30.3663751772},
      {0.35, 4.2, 32.5, 2.6284748893, 39.5681850616, 37.3961875160},
      {1, 1, 50, 20, 14, 21},
  };
  // With qts = 1 the powers drop out and the bare factors show: volume 20 * vas, cutoff 0.28 * 50
  // = 14, tuning 0.42 * 50 = 21.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qts);
    // The arguments go in as fs, qts, vas, not in the order of Case; they are all doubles, so a
    // swap would compile unnoticed.
    DesignState state = driverState("", c.fs, c.qts, c.vas);
    VentedFigures figures;
    optimumAlignment(state, figures);
    EXPECT_NEAR(state.boxVolume, c.boxVolume, 1e-4);
    EXPECT_NEAR(figures.cutoffHz, c.cutoffHz, 1e-3);
    EXPECT_NEAR(state.boxTuning, c.boxTuning, 1e-3);
    // The two laws of the tuning combine to 0.42 qts^-0.96 fs.
    EXPECT_NEAR(state.boxTuning, 0.42 * std::pow(c.qts, -0.96) * c.fs, 1e-9);
  }
}

TEST(ChangedVolumeAlignment, WorksFromTheTypedVolumeAndTheDriverOnly) {
  struct Case {
    double vas, boxVolume;
    double cutoffHz, boxTuning;
  } cases[] = {
      {2, 1, 40.6981298234, 37.1912309982},
      {2, 2, 30, 30},
      // A negative ratio: its powers are those of its magnitude.
      {-2, 1, 40.6981298234, 37.1912309982},
  };
  // For vas 2 in a volume of 1 the ratio is 2: cutoff 2^0.44 * 30 = 40.698, tuning 2^0.31 * 30 =
  // 37.191. At ratio 1 both equal fs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxVolume);
    DesignState state = driverState("", 30, 0.4, c.vas);
    state.boxVolume = c.boxVolume;
    VentedFigures figures;
    changedVolumeAlignment(state, figures);
    EXPECT_NEAR(figures.cutoffHz, c.cutoffHz, 1e-9);
    EXPECT_NEAR(state.boxTuning, c.boxTuning, 1e-9);
    EXPECT_NEAR(state.boxTuning, std::pow(std::abs(c.vas / c.boxVolume), 0.31) * 30, 1e-9);
    // The typed volume is an input here and must come back unchanged, unlike in optimumAlignment,
    // which overwrites it.
    EXPECT_DOUBLE_EQ(state.boxVolume, c.boxVolume);
  }
}

TEST(ResponsePeakDb, TwentyLogOfTheRatio) {
  struct Case {
    double qts, vas, boxVolume, peakDb;
  } cases[] = {
      {0.4, 2, 1.9447239499, 0.0730321977},
      {0.4, 2, 1, 1.8061799740},
      {0.4, 1, 1, 0},
      {0.2, 1, 1, -6.0205999133},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxVolume);
    DesignState state = driverState("", 30, c.qts, c.vas);
    state.boxVolume = c.boxVolume;
    // The figures fit 20 log10(2.5 * qts * (vas / volume)^0.3): qts 0.4 at ratio 1 gives log10(1)
    // = 0 dB, and halving qts costs 6.02 dB.
    EXPECT_NEAR(responsePeakDb(state), c.peakDb, 1e-8);
  }
}

TEST(OptimumAlignment, AFailingFormulaLeavesWhatWasStoredBeforeIt) {
  struct Case {
    const char* what;
    double qts, vas, fs;
    std::int16_t code;
    bool volumeStored;
  } cases[] = {
      {"negative qts to the power 3.3", -0.4, 2, 30, kInvalidOperation, false},
      {"volume too large", 10, 1e307, 30, kOverflow, false},
      {"cutoff too large", 0.1, 2, 1e308, kOverflow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesignState state = driverState("", c.fs, c.qts, c.vas);
    // 7 and 8 are markers that none of the cases would compute, so a changed field proves a store
    // took place.
    state.boxVolume = 7;
    state.boxTuning = 8;
    VentedFigures figures;
    try {
      optimumAlignment(state, figures);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, c.code);
    }
    // In the last case the volume, 40 * 0.1^3.3 or about 0.02, is stored before the cutoff
    // overflows.
    EXPECT_EQ(state.boxVolume != 7, c.volumeStored);
    EXPECT_DOUBLE_EQ(state.boxTuning, 8);
  }
}

TEST(ChangedVolumeAlignment, ZeroVolumeIsADivisionByZero) {
  DesignState state = driverState("", 30, 0.4, 2);
  VentedFigures figures;
  try {
    changedVolumeAlignment(state, figures);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, kDivisionByZero);
  }
}

}  // namespace
}  // namespace korvane
