// The analysis of the last design checked against independent forms: the classic models' levels,
// the sealed box's textbook cutoffs and group delays, a numerical derivative of the vented phase,
// the free driver's impedance peak, and a lumped circuit of driver, box and port solved here.
#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "analysis/box_model.h"
#include "response/response_model.h"
#include "support/drivers.h"

namespace korvane::testing {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// The analysis reads lastModel and not the loose fields, so the table must be filled after the box
// is set. A test that changes a field later has to fill it again.
DesignState ventedDesign(double fs, double qts, double vas, double boxVolume, double boxTuning) {
  DesignState state = driverState("WOOFER", fs, qts, vas);
  state.boxVolume = boxVolume;
  state.boxTuning = boxTuning;
  fillVentedTable(state);
  return state;
}

// fc and qtc go straight to the model and need not follow from the driver and box given here,
// whose figures only complete the record.
DesignState sealedDesign(double fc, double qtc) {
  DesignState state = driverState("WOOFER", 30, 0.4, 2);
  state.boxVolume = 1;
  fillSealedTable(state, fc, qtc);
  return state;
}

// EXPECT_TRUE records a failure but does not stop the test, so an empty analysis is returned in
// place of dereferencing an empty optional.
Analysis analysisOf(const DesignState& state, const AnalysisInputs& inputs = {}) {
  std::optional<Analysis> analysis = analyzeLastDesign(state, inputs);
  EXPECT_TRUE(analysis.has_value());
  return analysis ? *analysis : Analysis{};
}

TEST(Analysis, NoneBeforeAnyResponseIsComputed) {
  EXPECT_FALSE(analyzeLastDesign(driverState("WOOFER", 30, 0.4, 2), {}).has_value());
}

TEST(Analysis, TheGridRunsFromTenHertzToOneKilohertzAtOver48PointsAnOctave) {
  const Analysis a = analysisOf(sealedDesign(50, 0.7));
  // 10 to 1000 Hz is log2(100) = 6.644 octaves, and 321 points make 320 steps, hence about 48.16
  // steps an octave.
  ASSERT_EQ(a.points.size(), 321u);
  EXPECT_EQ(a.points.front().freqHz, 10);
  EXPECT_EQ(a.points.back().freqHz, 1000);
  for (std::size_t i = 1; i < a.points.size(); ++i) {
    EXPECT_NEAR(std::log2(a.points[i].freqHz / a.points[i - 1].freqHz), 1.0 / 48.16, 1e-4);
  }
}

// The classic models' designs, among them ones whose levels the table bounds.
struct VentedBox {
  double fs, qts, vas, boxVolume, boxTuning;
};
// The second box gives about -52 dB at 20 Hz, which the table holds at -40, so comparing with the
// table would not do for it.
constexpr VentedBox kVentedBoxes[] = {
    {30, 0.4, 2, 1.944724, 30.366375},
    {100, 0.3, 1, 0.5, 80},
    {60, 1.5, 2, 0.2, 30},
};

TEST(Analysis, LevelAtTheClassicFrequenciesIsTheClassicModelsBeforeItsBounds) {
  for (const VentedBox& b : kVentedBoxes) {
    SCOPED_TRACE(b.fs);
    const DesignState state = ventedDesign(b.fs, b.qts, b.vas, b.boxVolume, b.boxTuning);
    const VentedTerms terms = ventedTerms(state);
    for (int hz = 20; hz <= 200; hz += 5) {
      SCOPED_TRACE(hz);
      EXPECT_NEAR(boxPointAt(state.lastModel, hz).levelDb, ventedLevel(state, terms, hz), 1e-9);
    }
  }
  // A qtc of 4 reaches 20 log10(4) = 12.04 dB at the 50 Hz corner, above the table's ceiling of
  // +10.
  for (double qtc : {0.5, 0.70711, 4.0}) {
    const DesignState state = sealedDesign(50, qtc);
    for (int hz = 20; hz <= 200; hz += 5) {
      SCOPED_TRACE(hz);
      EXPECT_NEAR(boxPointAt(state.lastModel, hz).levelDb, sealedLevel(50, qtc, hz), 1e-9);
    }
  }
}

// The ratios solve |H|^2 = 1/2. For qtc = 0.5 the denominator is (x^2 + 1)^2, so x^2 (sqrt(2) - 1)
// = 1 and x = 1.5538.
TEST(Analysis, SealedCutoffOverCornerForTextbookQs) {
  struct Case {
    double qtc, cutoffOverFc;
  } cases[] = {
      {0.5, 1.5538}, {0.577, 1.2731}, {1 / std::numbers::sqrt2, 1.0000},
      {1.0, 0.7862}, {1.2, 0.7358},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qtc);
    const Analysis a = analysisOf(sealedDesign(50, c.qtc));
    ASSERT_TRUE(a.minus3Hz.has_value());
    EXPECT_NEAR(*a.minus3Hz / 50, c.cutoffOverFc, 5e-5);
    // The cutoff is the half-power point, -3.0103 dB, not a round -3; at this tolerance the two
    // are told apart.
    EXPECT_NEAR(boxPointAt(a.design, *a.minus3Hz).levelDb, 10 * std::log10(0.5), 1e-9);
  }
}

TEST(Analysis, FallsAndPeakOfASealedBoxOfQOne) {
  // |H| = x^2 / sqrt((1 - x^2)^2 + x^2): its peak 1 / sqrt(3/4) at x = sqrt(2).
  const Analysis a = analysisOf(sealedDesign(50, 1));
  ASSERT_TRUE(a.peak && a.minus6Hz && a.minus10Hz);
  EXPECT_NEAR(a.peak->freqHz, 50 * std::sqrt(2.0), 1e-4);
  EXPECT_NEAR(a.peak->value, -10 * std::log10(0.75), 1e-9);
  // Half the pressure and a tenth of the power.
  for (auto [at, ratio] : {std::pair{*a.minus6Hz, 0.25}, std::pair{*a.minus10Hz, 0.1}}) {
    // 2500 is the 50 Hz corner squared, so x2 is (f / fc)^2 and the next line is the squared
    // magnitude, a power ratio.
    const double x2 = at * at / 2500;
    EXPECT_NEAR(x2 * x2 / ((1 - x2) * (1 - x2) + x2), ratio, 1e-12);
  }
  // At or below 1 / sqrt(2) the level climbs to 0 dB without passing it, so 0.7 has no peak to
  // report.
  EXPECT_FALSE(analysisOf(sealedDesign(50, 0.7)).peak.has_value());
}

TEST(Analysis, SealedGroupDelayAtZeroAndAtTheCorner) {
  for (double qtc : {0.5, 0.707, 1.2}) {
    SCOPED_TRACE(qtc);
    const ModelRecord design = sealedDesign(40, qtc).lastModel;
    // The delay tends to 1 / (2 pi fc qtc) as the frequency goes to zero. At 1e-5 of the corner
    // what is left over is of the order of 1e-10, well inside the tolerance. For qtc = 0.5 the
    // limit is 7.96 ms, and the delay at the corner is half that.
    const double nearZeroMs = boxPointAt(design, 40e-5).groupDelayMs;
    EXPECT_NEAR(nearZeroMs / (1000 / (2 * kPi * 40 * qtc)), 1, 1e-7);
    EXPECT_NEAR(boxPointAt(design, 40).groupDelayMs / (1000 * 2 * qtc / (2 * kPi * 40)), 1, 1e-12);
  }
}

TEST(Analysis, VentedPhaseIsThatOfTheClassicFunctionAndItsDelayItsDerivative) {
  for (const VentedBox& b : kVentedBoxes) {
    SCOPED_TRACE(b.fs);
    const ModelRecord d = ventedDesign(b.fs, b.qts, b.vas, b.boxVolume, b.boxTuning).lastModel;
    // The frequencies are spaced by a ratio, 15 of them, so they fall on both sides of each box's
    // tuning and do not coincide with the table's.
    for (double f = 10; f <= 1000; f *= 1.37) {
      SCOPED_TRACE(f);
      // The phase of x^4 / D(jx) as the classic model writes D, to within whole turns.
      const double x = f / b.fs;
      const Complex denominator(x * x * x * x - d.k2 * x * x + d.tuningRatioSq,
                                d.k1 * x - d.k3 * x * x * x);
      const double classicDeg = std::arg(x * x * x * x / denominator) * 180 / kPi;
      const double phaseDeg = boxPointAt(d, f).phaseDeg;
      // std::arg answers within -180 to 180 degrees while the analysis keeps its phase in 0 to
      // 360, so the two may differ by a full turn; remainder takes that out.
      EXPECT_NEAR(std::remainder(phaseDeg - classicDeg, 360), 0, 1e-9);
      EXPECT_GE(phaseDeg, 0);
      EXPECT_LE(phaseDeg, 360);
      // The delay against a central difference of that phase.
      const double step = f * 1e-5;
      const double slopeDegPerHz =
          (boxPointAt(d, f + step).phaseDeg - boxPointAt(d, f - step).phaseDeg) / (2 * step);
      // Degrees per hertz over 360 is turns per hertz, which is seconds. A slope of -3.6 gives
      // 0.01 s, or 10 ms; the minus makes a falling phase a positive delay.
      const double numericalMs = -slopeDegPerHz / 360 * 1000;
      EXPECT_NEAR(boxPointAt(d, f).groupDelayMs / numericalMs, 1, 1e-3);
    }
  }
}

// Item 1's figures for a driver whose qts they give.
DesignState measuredVented(double boxVolume) {
  DesignState state = driverState("WOOFER", 30, 0, 2);
  state.re = 6;
  state.qms = 3.8676;
  state.qes = 0.7735;
  // The driver is created with a qts of 0 and gets its real one here, 0.644586, before the table
  // is filled. Deriving it keeps the three Q figures consistent, which the analysis requires
  // before it uses them.
  state.qts = state.qms * state.qes / (state.qms + state.qes);
  state.boxVolume = boxVolume;
  state.boxTuning = 28;
  fillVentedTable(state);
  return state;
}

TEST(Analysis, FreeAirImpedancePeakIsReTimesOnePlusQmsOverQesAtFs) {
  DesignState sealed = driverState("WOOFER", 30, 0, 2);
  sealed.re = 6;
  sealed.qms = 3.8676;
  sealed.qes = 0.7735;
  sealed.qts = sealed.qms * sealed.qes / (sealed.qms + sealed.qes);
  // Vas over a box of 2e9 cubic feet.
  fillSealedTable(sealed, 30 * std::sqrt(1 + 1e-9), sealed.qts * std::sqrt(1 + 1e-9));
  for (const DesignState& state : {measuredVented(2e9), sealed}) {
    const Analysis a = analysisOf(state);
    ASSERT_TRUE(a.hasImpedance);
    // The peak is 6 x (1 + 5.0001), about 36 ohms.
    const double peakOhm = 6 * (1 + 3.8676 / 0.7735);
    EXPECT_NEAR(std::abs(impedanceAt(a.design, 6, 0.7735, 3.8676, 30)) / peakOhm, 1, 1e-6);
    const auto highest = std::max_element(a.points.begin(), a.points.end(),
                                          [](const AnalysisPoint& l, const AnalysisPoint& r) {
                                            return l.impedanceOhm < r.impedanceOhm;
                                          });
    // The true peak may lie between two grid points, but no further than half a step from the
    // nearer one, which is just under 1/96 octave.
    EXPECT_NEAR(std::log2(highest->freqHz / 30), 0, 1.0 / 96);
  }
}

TEST(Analysis, VentedImpedanceDipsBetweenItsTwoPeaksNearTheTuning) {
  const Analysis a = analysisOf(measuredVented(2));
  std::vector<std::size_t> peaks;
  for (std::size_t i = 1; i + 1 < a.points.size(); ++i) {
    const double z = a.points[i].impedanceOhm;
    // Both neighbours must be lower, so the loop leaves out the first and last points, which have
    // only one.
    if (z > a.points[i - 1].impedanceOhm && z > a.points[i + 1].impedanceOhm) peaks.push_back(i);
  }
  ASSERT_EQ(peaks.size(), 2u);
  const auto lowest = std::min_element(a.points.begin() + peaks[0], a.points.begin() + peaks[1],
                                       [](const AnalysisPoint& l, const AnalysisPoint& r) {
                                         return l.impedanceOhm < r.impedanceOhm;
                                       });
  // Neighbouring grid points are about 1.45 percent apart, so 3 percent allows the dip to be some
  // two points off the tuning.
  EXPECT_NEAR(lowest->freqHz / 28, 1, 0.03);
  EXPECT_LT(a.points[peaks[0]].freqHz, 28);
  EXPECT_GT(a.points[peaks[1]].freqHz, 30);
}

TEST(Analysis, ItemOnesFiguresAreUsedOnlyForTheDriverWhoseQtsTheyGive) {
  DesignState state = measuredVented(2);
  EXPECT_TRUE(analysisOf(state).driver.measured);
  // Typed as the screen shows it, four decimals: the same driver.
  state.qts = 0.6446;
  fillVentedTable(state);
  EXPECT_TRUE(analysisOf(state).hasImpedance);
  state.qts = 0.5;
  fillVentedTable(state);
  EXPECT_FALSE(analysisOf(state).hasImpedance);
  AnalysisInputs given;
  // Only re and qes are given, and qms has to be worked out from the design's qts: 1 / 0.5 - 1 /
  // 0.6 = 1/3, so qms is 3.
  given.re = 4;
  given.qes = 0.6;
  const Analysis a = analysisOf(state, given);
  EXPECT_EQ(a.driver.re, 4);
  EXPECT_NEAR(1 / a.driver.qms + 1 / a.driver.qes, 1 / 0.5, 1e-12);
  EXPECT_FALSE(a.driver.measured);
}

// A driver, box and port of physical parts, solved here as a linear circuit at each frequency:
// current i, cone velocity v, box pressure pB and port flow uP.
struct Parts {
  // The figures are in SI units, as the circuit's rows need them. With these values fs() is about
  // 30 Hz and qes() about 0.64.
  double re = 6, bl = 7.5, mms = 0.032, cms = 8.8e-4, rms = 1.4, sd = 0.022;
  double boxM3 = 0.05, tuningHz = 36, portM2 = 0.0045;
  // Volume over rho c^2, the volume of air the box takes in for each pascal. map() and ral() build
  // on it: the port's air resonates with it at tuningHz, and the leak gives the box a Q of
  // kBoxLossQ there.
  double cab() const { return boxM3 / (kAirDensityKgM3 * kSoundSpeedMs * kSoundSpeedMs); }
  double map() const { return 1 / (std::pow(2 * kPi * tuningHz, 2) * cab()); }
  double ral() const { return kBoxLossQ / (2 * kPi * tuningHz * cab()); }
  double fs() const { return 1 / (2 * kPi * std::sqrt(mms * cms)); }
  double qes() const { return 2 * kPi * fs() * mms * re / (bl * bl); }
  double qms() const { return 2 * kPi * fs() * mms / rms; }
  double vasM3() const { return kAirDensityKgM3 * kSoundSpeedMs * kSoundSpeedMs * sd * sd * cms; }
};

struct Solved {
  Complex i, v, pB, uP;
};

// Solves the four equations by Gauss-Jordan elimination at one frequency. The fifth column holds
// the right-hand sides, where only the voltage is not zero, so the four results scale with volts.
Solved solveCircuit(const Parts& k, double volts, double freqHz) {
  const Complex s(0, 2 * kPi * freqHz);
  // Rows: the voice coil, the cone's forces, the box's air, the port's air.
  std::array<std::array<Complex, 5>, 4> m = {{
      {k.re, k.bl, 0, 0, volts},
      {-k.bl, s * k.mms + k.rms + 1.0 / (s * k.cms), -k.sd, 0, 0},
      {0, k.sd, s * k.cab() + 1 / k.ral(), 1, 0},
      {0, 0, 1, -s * k.map(), 0},
  }};
  for (int c = 0; c < 4; ++c) {
    // The largest entry left in the column becomes the pivot, because the rows mix electrical,
    // mechanical and acoustic units and differ widely in size. Swapping rows leaves the unknowns
    // in their column order.
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::abs(m[r][c]) > std::abs(m[pivot][c])) pivot = r;
    std::swap(m[c], m[pivot]);
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const Complex factor = m[r][c] / m[c][c];
      // Starting at c is enough: row c already holds zeros to the left of its pivot.
      for (int j = c; j < 5; ++j) m[r][j] -= factor * m[c][j];
    }
  }
  // The matrix is diagonal by now, so each unknown is its right-hand side over its own pivot.
  return {m[0][4] / m[0][0], m[1][4] / m[1][1], m[2][4] / m[2][2], m[3][4] / m[3][3]};
}

// The parts' design and the inputs that describe the parts beyond it.
DesignState partsDesign(const Parts& k) {
  // The design takes cubic feet where the parts are in cubic metres, so both volumes are divided
  // by kCubicFootM3. Re and the separate Q figures are not stored here; partsInputs supplies them.
  DesignState state = driverState("PARTS", k.fs(), k.qms() * k.qes() / (k.qms() + k.qes()),
                                  k.vasM3() / kCubicFootM3);
  state.boxVolume = k.boxM3 / kCubicFootM3;
  state.boxTuning = k.tuningHz;
  fillVentedTable(state);
  return state;
}

AnalysisInputs partsInputs(const Parts& k) {
  AnalysisInputs inputs;
  inputs.re = k.re;
  inputs.qes = k.qes();
  // Square metres to square centimetres: 0.022 becomes 220.
  inputs.coneAreaCm2 = k.sd * 1e4;
  // The diameter of a round port with the area portM2, about 7.57 cm, turned into inches.
  inputs.portDiameterIn = 2 * std::sqrt(k.portM2 / kPi) / kInchM;
  return inputs;
}

TEST(Analysis, ExcursionPortSpeedAndLevelAgreeWithALumpedCircuit) {
  const Parts k;
  AnalysisInputs inputs = partsInputs(k);
  inputs.volts = 2.83;
  const Analysis a = analysisOf(partsDesign(k), inputs);
  ASSERT_TRUE(a.hasExcursion && a.hasPortSpeed && a.hasSpl && a.hasImpedance);
  int checked = 0;
  // Every 32nd of the 321 points is solved, indices 0 to 320. The count after the loop guards
  // against a shorter grid passing with few checks or none.
  for (std::size_t i = 0; i < a.points.size(); i += 32, ++checked) {
    const AnalysisPoint& p = a.points[i];
    SCOPED_TRACE(p.freqHz);
    const Solved c = solveCircuit(k, 2.83, p.freqHz);
    const Complex s(0, 2 * kPi * p.freqHz);
    // The drive is an rms voltage while excursion and port speed are peak values, hence the
    // sqrt(2). Dividing velocity by s gives displacement, and 1000 turns metres into millimetres.
    EXPECT_NEAR(p.excursionMm / (std::sqrt(2.0) * std::abs(c.v / s) * 1000), 1, 1e-9);
    EXPECT_NEAR(p.portSpeedMs / (std::sqrt(2.0) * std::abs(c.uP) / k.portM2), 1, 1e-9);
    EXPECT_NEAR(p.impedanceOhm / std::abs(2.83 / c.i), 1, 1e-9);
    // Cone, port and leak radiate together, into half space.
    const Complex outflow = k.sd * c.v + c.uP + c.pB / k.ral();
    // The sound pressure at 1 m from the summed volume flow; it stays rms, so it has no sqrt(2),
    // and is set against 20 micropascals below.
    const double pressurePa = std::abs(kAirDensityKgM3 * s * outflow / (2 * kPi));
    EXPECT_NEAR(p.splDb, 20 * std::log10(pressurePa / 20e-6), 1e-9);
  }
  EXPECT_EQ(checked, 11);
}

TEST(Analysis, StretchesOverXmaxAndThePortLimitEndWhereTheCurvesCrossThem) {
  const Parts k;
  AnalysisInputs inputs = partsInputs(k);
  inputs.powerW = 40;
  inputs.xmaxMm = 4;
  const Analysis a = analysisOf(partsDesign(k), inputs);
  ASSERT_FALSE(a.overXmax.empty());
  ASSERT_FALSE(a.overPortLimit.empty());
  // Below the tuning the unloaded cone swings past Xmax from the grid's start.
  EXPECT_EQ(a.overXmax.front().fromHz, 10);
  // The power is taken into re, so 40 W into 6 ohms is about 15.5 V.
  const double volts = std::sqrt(40 * k.re);
  const auto excursionMm = [&](double hz) {
    return std::sqrt(2.0) * std::abs(solveCircuit(k, volts, hz).v / (2 * kPi * hz)) * 1000;
  };
  const auto speedMs = [&](double hz) {
    return std::sqrt(2.0) * std::abs(solveCircuit(k, volts, hz).uP) / k.portM2;
  };
  // A stretch can also end because the grid does, at 10 or 1000 Hz, and there the curve need not
  // equal the limit. Only ends inside the grid are true crossings.
  const auto inside = [](double hz) { return hz > 10 && hz < 1000; };
  for (const FrequencyRange& r : a.overXmax) {
    for (double f : {r.fromHz, r.toHz}) {
      if (inside(f)) {
        EXPECT_NEAR(excursionMm(f), 4, 1e-6) << f;
      }
    }
    // The geometric mean is the stretch's middle on a logarithmic axis. It must lie above the
    // limit, or the ends could enclose a part that is below it.
    EXPECT_GT(excursionMm(std::sqrt(r.fromHz * r.toHz)), 4);
  }
  for (const FrequencyRange& r : a.overPortLimit) {
    EXPECT_TRUE(inside(r.fromHz) && inside(r.toHz));
    // The port limit is 17 m/s, peak, and both ends have to be crossings since the line above
    // requires them inside the grid.
    EXPECT_NEAR(speedMs(r.fromHz), 17, 1e-6);
    EXPECT_NEAR(speedMs(r.toHz), 17, 1e-6);
    EXPECT_GT(speedMs(std::sqrt(r.fromHz * r.toHz)), 17);
  }
}

TEST(Analysis, PassBandLevelForOneWattIsTheReferenceEfficiencys) {
  const Analysis a = analysisOf(measuredVented(2));
  ASSERT_TRUE(a.hasSpl);
  // eta0 = 4 pi^2 fs^3 Vas / (c^3 Qes); one acoustic watt in half space at 1 m.
  const double vasM3 = 2 * kCubicFootM3;
  const double eta0 =
      4 * kPi * kPi * std::pow(30, 3) * vasM3 / (std::pow(kSoundSpeedMs, 3) * 0.7735);
  const double pressureSq = eta0 * kAirDensityKgM3 * kSoundSpeedMs / (2 * kPi);
  const AnalysisPoint& top = a.points.back();
  // Taking the response level away from the sound level leaves the pass-band level, so the top
  // point need not have reached 0 dB. 4e-10 is 20 micropascals squared.
  EXPECT_NEAR(top.splDb - top.levelDb, 10 * std::log10(pressureSq / 4e-10), 1e-9);
}

TEST(Analysis, InputProblemsAreNamed) {
  const ModelRecord design = measuredVented(2).lastModel;
  AnalysisInputs lowQes, noRe, noDrive, noPort, negative;
  // 1 / qts is the sum of 1 / qms and 1 / qes, so a qes of 0.5 under a qts of 0.6446 would need a
  // negative qms.
  lowQes.qes = 0.5;
  noRe.volts = 2.83;
  noDrive.powerW = 0;
  noPort.portCount = 0;
  negative.xmaxMm = -1;
  ModelRecord unmeasured = design;
  // The same voltage input is tried with and without the design's own re: it is refused only here,
  // where neither the design nor the inputs supply one.
  unmeasured.re = 0;
  EXPECT_EQ(inputProblem(design, {}), "");
  EXPECT_EQ(inputProblem(design, lowQes), "QES must be above the design's QTS of 0.6446");
  EXPECT_EQ(inputProblem(unmeasured, noRe), "a drive in volts needs RE");
  EXPECT_EQ(inputProblem(design, noRe), "");
  EXPECT_EQ(inputProblem(design, noDrive), "the drive needs a power or a voltage");
  EXPECT_EQ(inputProblem(design, noPort), "there must be at least one port");
  EXPECT_EQ(inputProblem(design, negative), "every figure must be a number of at least 0");
}

}  // namespace
}  // namespace korvane::testing
