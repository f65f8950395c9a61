// The measurement formulas of menu item 1 as pure functions: the impedance peak, the three Q
// values and the compliance volume, and what a failing formula leaves stored.
#include "driver/driver_formulas.h"

#include <gtest/gtest.h>

#include "state/failure.h"

namespace korvane {
namespace {

TEST(DriverFormulas, QValuesAndComplianceFromTheReadings) {
  struct Case {
    double re, fs, peakOhms, belowHz, aboveHz, testBoxVolume, fcTestHz;
    double ratio, targetOhms, qms, qes, qts, vas;
  } cases[] = {
      // The worked measurement.
      {6, 30, 36, 22, 41, 1, 45, 6, 14.696938456699067, 3.86761538334186, 0.773523076668372,
       0.64460256389031, 1.43625},
      {5.5, 28, 40, 20, 38, 1.5, 40, 7.2727272727272725, 14.832396974191324, 4.195021366437951,
       0.6687715221857603, 0.5768154378852184, 1.7938469387755105},
      // A low peak: the electrical Q passes the mechanical one.
      {8, 50, 20, 40, 62, 0.5, 75, 2.5, 12.649110640673518, 3.593497341100431, 2.3956648940669543,
       1.4373989364401725, 0.718125},
      // A box resonance below fs gives a negative compliance, stored as computed.
      {6, 30, 36, 22, 41, 1, 15, 6, 14.696938456699067, 3.86761538334186, 0.773523076668372,
       0.64460256389031, -0.86175},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peakOhms);
    DesignState state;
    state.re = c.re;
    state.fs = c.fs;
    const ImpedancePeak peak = impedancePeak(state, c.peakOhms);
    EXPECT_NEAR(peak.ratio, c.ratio, 1e-12);
    EXPECT_NEAR(peak.targetOhms, c.targetOhms, 1e-12);
    driverQs(state, peak, c.belowHz, c.aboveHz);
    EXPECT_NEAR(state.qms, c.qms, 1e-12);
    EXPECT_NEAR(state.qes, c.qes, 1e-12);
    EXPECT_NEAR(state.qts, c.qts, 1e-12);
    driverCompliance(state, c.testBoxVolume, c.fcTestHz);
    EXPECT_NEAR(state.vas, c.vas, 1e-12);
  }
}

TEST(DriverFormulas, AFailingFormulaLeavesWhatWasStoredBeforeIt) {
  struct Case {
    const char* name;
    double re, fs, peakOhms, belowHz, aboveHz, fcTestHz;
    std::int16_t code;
    int stored;  // how many of qms, qes, qts, vas were stored before the failure
  } cases[] = {
      {"no resistance", 0, 30, 36, 22, 41, 45, kDivisionByZero, 0},
      {"peak and resistance of opposite signs", 6, 30, -36, 22, 41, 45, kInvalidOperation, 0},
      {"equal side frequencies", 6, 30, 36, 22, 22, 45, kDivisionByZero, 0},
      {"peak equal to the resistance", 6, 30, 6, 22, 41, 45, kDivisionByZero, 1},
      {"no resonance", 6, 0, 36, 22, 41, 45, kDivisionByZero, 2},
      {"box resonance beyond the double range", 6, 30, 36, 22, 41, 1e300, kOverflow, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignState state;
    state.re = c.re;
    state.fs = c.fs;
    state.qms = state.qes = state.qts = state.vas = -1;
    try {
      const ImpedancePeak peak = impedancePeak(state, c.peakOhms);
      driverQs(state, peak, c.belowHz, c.aboveHz);
      driverCompliance(state, 1, c.fcTestHz);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, c.code);
    }
    const double after[] = {state.qms, state.qes, state.qts, state.vas};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i] != -1, i < c.stored) << i;
  }
}

}  // namespace
}  // namespace korvane
