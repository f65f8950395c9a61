// The vented and sealed response models: their levels, the table's bounds and untouched entries,
// a failure part-way through the table, the progress lines they write and the record of the
// values each run used.
#include "response/response_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "response/response.h"
#include "state/failure.h"
#include "support/screen_rows.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

// Stands in every entry before a call, so an entry the call did not write still shows it.
constexpr double kUntouched = 123.25;

// Marks the whole table with a value above the 10 dB upper bound, so no stored level can be
// mistaken for an entry that was never written.
DesignState withUntouchedTable() {
  DesignState state;
  state.responseDb.fill(kUntouched);
  return state;
}

DesignState ventedState(double fs, double qts, double vas, double boxVolume, double boxTuning) {
  DesignState state = withUntouchedTable();
  state.fs = fs;
  state.qts = qts;
  state.vas = vas;
  state.boxVolume = boxVolume;
  state.boxTuning = boxTuning;
  return state;
}

bool isTableFrequency(int hz) {
  return hz >= 20 && hz <= 200 && hz % 5 == 0;
}

// Suits only a state whose fill ran to its end: freqHz must have made one more step past the last
// entry, 200 + 5. The table is indexed by the frequency itself, so 21 to 24 must stay untouched,
// and a skipped entry fails too, as 123.25 lies above 10.
void expectOnlyTableEntriesWritten(const DesignState& state) {
  for (int hz = 0; hz <= 200; ++hz) {
    SCOPED_TRACE(hz);
    if (isTableFrequency(hz)) {
      EXPECT_GE(state.responseDb[hz], -40.0);
      EXPECT_LE(state.responseDb[hz], 10.0);
    } else {
      EXPECT_EQ(state.responseDb[hz], kUntouched);
    }
  }
  EXPECT_EQ(state.freqHz, 205);
}

// One frequency of one box. The two levels differ only where a bound cuts in: -52.04 is stored as
// -40 and 13.33 as 10.
struct VentedCase {
  double fs, qts, vas, boxVolume, boxTuning;
  int hz;
  double computedDb;  // before bounding, to two decimals
  double storedDb;
};

// The optimum box for a 30 Hz, Q 0.4, 2 cubic foot driver, and two boxes that reach the bounds.
constexpr VentedCase kVentedCases[] = {
    {30, 0.4, 2, 1.944724, 30.366375, 20, -14.61, -14.61},
    {30, 0.4, 2, 1.944724, 30.366375, 25, -7.38, -7.38},
    {30, 0.4, 2, 1.944724, 30.366375, 30, -2.87, -2.87},
    {30, 0.4, 2, 1.944724, 30.366375, 40, -0.27, -0.27},
    {30, 0.4, 2, 1.944724, 30.366375, 100, -0.04, -0.04},
    {30, 0.4, 2, 1.944724, 30.366375, 200, -0.01, -0.01},
    {100, 0.3, 1, 0.5, 80, 20, -52.04, -40},
    {100, 0.3, 1, 0.5, 80, 25, -44.32, -40},
    {100, 0.3, 1, 0.5, 80, 30, -38.06, -38.06},
    {60, 1.5, 2, 0.2, 30, 200, 13.33, 10},
};

TEST(VentedResponse, LevelsAndStoredEntries) {
  for (const VentedCase& c : kVentedCases) {
    SCOPED_TRACE(::testing::Message() << "fs " << c.fs << " at " << c.hz << " Hz");
    DesignState state = ventedState(c.fs, c.qts, c.vas, c.boxVolume, c.boxTuning);
    EXPECT_NEAR(ventedLevel(state, ventedTerms(state), c.hz), c.computedDb, 0.005);
    fillVentedTable(state);
    EXPECT_NEAR(state.responseDb[c.hz], c.storedDb, 0.005);
    expectOnlyTableEntriesWritten(state);
  }
}

// Works the four terms out again from the inputs. With h = 30.366375 / 30 = 1.01221, tuningRatioSq
// is 1.02457, k1 is 2.5614 + 0.1446 = 2.7060, k2 is 3.4145 and k3 is 2.6446.
TEST(VentedResponse, TermsOfTheOptimumBox) {
  const DesignState state = ventedState(30, 0.4, 2, 1.944724, 30.366375);
  const VentedTerms t = ventedTerms(state);
  const double h = 30.366375 / 30;
  EXPECT_NEAR(t.tuningRatioSq, h * h, 1e-15);
  EXPECT_NEAR(t.k1, h * h / 0.4 + h / 7, 1e-14);
  EXPECT_NEAR(t.k2, 1 + h * h + 2 / 1.944724 + h / (7 * 0.4), 1e-14);
  EXPECT_NEAR(t.k3, 1 / 0.4 + h / 7, 1e-14);
}

// Entries up to lastNewHz hold levels near 0 dB from this call; the later ones are untouched.
void expectNewUpTo(const DesignState& state, int lastNewHz) {
  for (int hz = 20; hz <= 200; hz += 5) {
    SCOPED_TRACE(hz);
    if (hz <= lastNewHz) {
      EXPECT_NEAR(state.responseDb[hz], 0, 0.01);
    } else {
      EXPECT_EQ(state.responseDb[hz], kUntouched);
    }
  }
}

// The real part grows as the fourth power of x, so its square grows as the eighth; hence the
// eighth root (0.125) of the largest double. 100 Hz still fits and 105 Hz, the next step, does
// not, and freqHz stays at the step that failed.
TEST(VentedResponse, OverflowPartWayLeavesEarlierEntriesNewAndLaterOnesOld) {
  // x = f / fs is so large that the square of the real part overflows once f passes 102.5 Hz.
  const double fs = 102.5 / std::pow(std::numeric_limits<double>::max(), 0.125);
  Session s("");
  s.state = ventedState(fs, 0.4, 2, 1.944724, fs);
  EXPECT_EQ(s.run(ventedResponse), kOverflow);
  EXPECT_EQ(s.state.freqHz, 105);
  expectNewUpTo(s.state, 100);
}

// The caller leaves its text without a line end, so the model has to finish that row and skip one:
// text on row 5, progress line on row 7, cursor on row 8.
TEST(VentedResponse, ProgressLineTwoRowsBelowTheCallersText) {
  Session s("");
  s.state = ventedState(30, 0.4, 2, 1.944724, 30.366375);
  s.con().placeCursor(5, 1);
  s.con().writeText("LAST QUESTION");
  EXPECT_EQ(s.run(ventedResponse), std::nullopt);
  EXPECT_TRUE(rowsAre(s, 5,
                      {
                          "LAST QUESTION",
                          "",
                          "CALCULATING . . . .",
                      }));
  EXPECT_EQ(s.con().cursorRow(), 8);
  EXPECT_EQ(s.con().cursorColumn(), 1);
  expectOnlyTableEntriesWritten(s.state);
}

struct SealedCase {
  double fc, qtc;
  int hz;
  double computedDb;
  double storedDb;
};

// At the corner the rows can be checked by hand as 20 log10(qtc): 0.70711 gives -3.01, and 4 gives
// 12.04, which is stored as 10.
constexpr SealedCase kSealedCases[] = {
    {50, 0.70711, 20, -16.03, -16.03},
    {50, 0.70711, 25, -12.30, -12.30},
    {50, 0.70711, 50, -3.01, -3.01},
    {50, 0.70711, 100, -0.26, -0.26},
    {50, 0.70711, 200, -0.02, -0.02},
    {200, 0.5, 20, -40.09, -40},
    {50, 4, 50, 12.04, 10},
};

TEST(SealedResponse, LevelsAndStoredEntries) {
  for (const SealedCase& c : kSealedCases) {
    SCOPED_TRACE(::testing::Message() << "fc " << c.fc << " qtc " << c.qtc << " at " << c.hz);
    EXPECT_NEAR(sealedLevel(c.fc, c.qtc, c.hz), c.computedDb, 0.005);
    DesignState state = withUntouchedTable();
    fillSealedTable(state, c.fc, c.qtc);
    EXPECT_NEAR(state.responseDb[c.hz], c.storedDb, 0.005);
    expectOnlyTableEntriesWritten(state);
  }
}

// At hz = fc the real part vanishes and the x / qtc term alone is left in the denominator, with x
// = 1, so the magnitude is qtc: 2 gives 6.02 dB.
TEST(SealedResponse, MagnitudeAtTheCornerIsTheQuality) {
  EXPECT_NEAR(sealedLevel(50, 0.70711, 50), 20 * std::log10(0.70711), 1e-12);
  EXPECT_NEAR(sealedLevel(100, 2, 100), 20 * std::log10(2.0), 1e-12);
}

// Both fills write the same entries, so none of the vented levels may remain. The comparison needs
// no bounding because this box runs from -16.03 dB at 20 Hz to -0.02 dB at 200 Hz.
TEST(SealedResponse, ReplacesEveryEntryOfAVentedTable) {
  DesignState state = ventedState(100, 0.3, 1, 0.5, 80);
  fillVentedTable(state);
  fillSealedTable(state, 50, 0.70711);
  for (int hz = 20; hz <= 200; hz += 5) {
    SCOPED_TRACE(hz);
    EXPECT_DOUBLE_EQ(state.responseDb[hz], sealedLevel(50, 0.70711, hz));
  }
  expectOnlyTableEntriesWritten(state);
}

TEST(SealedResponse, ZeroDenominatorPartWayLeavesLaterEntriesOld) {
  // At the corner the real part is zero, and x / qtc squared underflows to zero with so large a
  // quality: a division by zero at 50 Hz.
  DesignState state = withUntouchedTable();
  try {
    fillSealedTable(state, 50, 1e200);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, kDivisionByZero);
  }
  EXPECT_EQ(state.freqHz, 50);
  for (int hz = 20; hz <= 200; hz += 5) {
    SCOPED_TRACE(hz);
    if (hz < 50) {
      // Bounding matters here: with almost no damping the level climbs towards the corner and is
      // already about 12.6 dB at 45 Hz, which is stored as 10.
      EXPECT_DOUBLE_EQ(state.responseDb[hz], std::clamp(sealedLevel(50, 1e200, hz), -40.0, 10.0));
    } else {
      EXPECT_EQ(state.responseDb[hz], kUntouched);
    }
  }
}

TEST(SealedResponse, ProgressLine) {
  Session s("");
  s.con().placeCursor(10, 1);
  s.con().writeText("Q SUB TC");
  // fc and qtc are arguments, not fields of the state, so a lambda supplies them and leaves run
  // the console and state signature it calls.
  EXPECT_EQ(
      s.run([](Console& con, DesignState& state) { sealedResponse(con, state, 50, 0.70711); }),
      std::nullopt);
  EXPECT_TRUE(rowsAre(s, 10,
                      {
                          "Q SUB TC",
                          "",
                          "CALCULATING . . .",
                      }));
  EXPECT_EQ(s.con().cursorRow(), 13);
  EXPECT_EQ(s.con().cursorColumn(), 1);
}

struct BoundCase {
  double computedDb;
  double storedDb;
};

// Both tests are strict: the bounds themselves stand as computed.
constexpr BoundCase kBoundCases[] = {
    {-40.0000001, -40},
    {-40, -40},
    {-39.9999999, -39.9999999},
    {0, 0},
    {9.9999999, 9.9999999},
    {10, 10},
    {10.0000001, 10},
    {-1e300, -40},
    {1e300, 10},
};

// Drives the table loop with a constant level, so the outcome depends on the bounds alone. There
// must be (200 - 20) / 5 + 1 = 37 calls in rising order; the part-way failure tests rely on that
// order.
TEST(ResponseTable, BoundsEachEntryAndWritesNoOther) {
  for (const BoundCase& c : kBoundCases) {
    SCOPED_TRACE(c.computedDb);
    DesignState state = withUntouchedTable();
    std::vector<int> asked;
    fillResponseTable(state, [&](int hz) {
      asked.push_back(hz);
      return c.computedDb;
    });
    ASSERT_EQ(asked.size(), 37u);
    for (std::size_t i = 0; i < asked.size(); ++i)
      EXPECT_EQ(asked[i], 20 + 5 * static_cast<int>(i));
    for (int hz = 20; hz <= 200; hz += 5) EXPECT_EQ(state.responseDb[hz], c.storedDb);
    expectOnlyTableEntriesWritten(state);
  }
}

// A measured driver whose figures the record keeps beside the model's own.
DesignState measuredVentedState() {
  DesignState state = ventedState(30, 0.4, 2, 1.944724, 30.366375);
  state.driverName = "WOOFER";
  state.re = 6;
  state.qms = 4;
  state.qes = 0.4444;
  return state;
}

// The terms are compared exactly, which works because ventedTerms is given the same inputs as the
// fill. fc and qtc belong to the sealed model and stay 0.
TEST(ModelRecord, AVentedRunNotesItsInputsAndTerms) {
  DesignState state = measuredVentedState();
  fillVentedTable(state);
  const ModelRecord& r = state.lastModel;
  const VentedTerms terms = ventedTerms(state);
  EXPECT_EQ(r.model, ResponseModel::kVented);
  EXPECT_EQ(r.driverName, "WOOFER");
  EXPECT_EQ((std::vector<double>{r.fs, r.qts, r.vas, r.boxVolume, r.boxTuning}),
            (std::vector<double>{30, 0.4, 2, 1.944724, 30.366375}));
  EXPECT_EQ((std::vector<double>{r.tuningRatioSq, r.k1, r.k2, r.k3}),
            (std::vector<double>{terms.tuningRatioSq, terms.k1, terms.k2, terms.k3}));
  EXPECT_EQ((std::vector<double>{r.re, r.qms, r.qes}), (std::vector<double>{6, 4, 0.4444}));
  EXPECT_EQ(r.fc, 0);
  EXPECT_EQ(r.qtc, 0);
}

// The driver's figures and the box volume are still noted from the state. The tuning and the four
// terms must read 0 although state.boxTuning still holds 30.366375: the record tells what this run
// used.
TEST(ModelRecord, ASealedRunReplacesAVentedOne) {
  DesignState state = measuredVentedState();
  fillVentedTable(state);
  fillSealedTable(state, 50, 0.70711);
  const ModelRecord& r = state.lastModel;
  EXPECT_EQ(r.model, ResponseModel::kSealed);
  EXPECT_EQ((std::vector<double>{r.fc, r.qtc, r.fs, r.qts, r.vas, r.boxVolume}),
            (std::vector<double>{50, 0.70711, 30, 0.4, 2, 1.944724}));
  EXPECT_EQ((std::vector<double>{r.boxTuning, r.tuningRatioSq, r.k1, r.k2, r.k3}),
            (std::vector<double>{0, 0, 0, 0, 0}));
}

// The record may change only once a fill is complete. Both models fail here after writing part of
// the table, the sealed one at 50 Hz and the vented one at 105 Hz, yet the record still describes
// the first sealed run.
TEST(ModelRecord, ARunThatFailsLeavesTheRecordOfTheLastOneThatDidNot) {
  DesignState state = measuredVentedState();
  fillSealedTable(state, 50, 0.70711);
  const ModelRecord before = state.lastModel;
  EXPECT_THROW(fillSealedTable(state, 50, 1e200), Failure);
  // fs now differs from the recorded 30, so a record rewritten by the failing vented run would
  // show.
  state.fs = 102.5 / std::pow(std::numeric_limits<double>::max(), 0.125);
  state.boxTuning = state.fs;
  EXPECT_THROW(fillVentedTable(state), Failure);
  EXPECT_EQ(state.lastModel.model, ResponseModel::kSealed);
  EXPECT_EQ(state.lastModel.qtc, before.qtc);
  EXPECT_EQ(state.lastModel.fs, before.fs);
}

}  // namespace
}  // namespace korvane::testing
