// The sealed box formulas and the 0.05 cubic-foot volume search as pure functions.
#include "design/sealed_search.h"

#include <gtest/gtest.h>

#include "state/failure.h"
#include "support/drivers.h"

namespace korvane {
namespace {

using testing::driverState;

// The driver has fs 30, qts 0.35 and vas 2. At 0.65 cubic feet alpha is 2 / 0.65 = 3.0769 and the
// root of 1 + alpha is 2.0191, which scales both 30 to fc 60.574 and 0.35 to qtc 0.7067.
TEST(SealedFormulas, FiguresOfABox) {
  struct Case {
    double boxVolume;
    double alpha, fc, qtc, sealedCutoffHz;
  } cases[] = {
      {0.65, 3.0769230769, 60.5741757619, 0.7066987172, 60.6091728696},
      {0.6, 3.3333333333, 62.4499799840, 0.7285830998, 60.6633566291},
      {2, 1, 42.4264068712, 0.4949747468, 66.8694550},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxVolume);
    DesignState state = driverState("", 30, 0.35, 2);
    state.boxVolume = c.boxVolume;
    SealedFigures figures;
    sealedFormulas(state, figures);
    EXPECT_NEAR(figures.alpha, c.alpha, 1e-9);
    EXPECT_NEAR(figures.fc, c.fc, 1e-9);
    EXPECT_NEAR(figures.qtc, c.qtc, 1e-9);
    EXPECT_NEAR(figures.sealedCutoffHz, c.sealedCutoffHz, 1e-6);
  }
}

// With vas equal to the volume, alpha is 1, so qts 0.5 grows by the root of 2 to 0.7071.
TEST(SealedFormulas, AQtcOfOneOverRootTwoHasItsCutoffAtFc) {
  // a = 1 / qtc^2 - 2 = 0 gives a cutoff of exactly fc.
  DesignState state = driverState("", 30, 0.5, 1);
  state.boxVolume = 1;
  SealedFigures figures;
  sealedFormulas(state, figures);
  EXPECT_NEAR(figures.qtc, 0.7071067812, 1e-9);
  EXPECT_NEAR(figures.sealedCutoffHz, figures.fc, 1e-9);
}

// The candidate a running sum of 0.05 reaches after n steps.
double candidate(int n) {
  // The sum is built by repeated addition because rounding errors build up. A product n * 0.05
  // could differ in the last bits, and the tests below compare volumes exactly.
  double volume = 0;
  for (int i = 0; i < n; ++i) volume += 0.05;
  return volume;
}

// A larger box lowers qtc, so the search climbs until qtc is no longer above the target. In the
// worked example 0.60 gives 0.7286, still above 0.707, and the 13th candidate, 0.65, gives 0.7067.
// Since qtc exceeds qts for a positive vas, a target equal to qts runs to the volume limit.
TEST(SealedSearch, StopsAtTheFirstCandidateAtOrBelowTheTarget) {
  struct Case {
    const char* what;
    double qts, vas, fs, targetQtc;
    int candidates;
  } cases[] = {
      {"worked example", 0.35, 2, 30, 0.707, 13},
      {"already below at the first candidate", 0.1, 0.01, 30, 0.5, 1},
      {"target below qts is never reached", 0.5, 1, 30, 0.5, 1981},
      {"highest target", 0.35, 2, 30, 1.5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesignState state = driverState("", c.fs, c.qts, c.vas);
    SealedFigures figures;
    searchSealedVolume(state, c.targetQtc, figures);
    EXPECT_EQ(state.boxVolume, candidate(c.candidates));
    // Recomputing from the stored volume shows that the figures handed back belong to the final
    // candidate, not to the one before it.
    SealedFigures expected;
    sealedFormulas(state, expected);
    EXPECT_EQ(figures.qtc, expected.qtc);
    EXPECT_EQ(figures.sealedCutoffHz, expected.sealedCutoffHz);
  }
}

// The limit is tested as "above 99", and the rounded sum after 1,980 steps does not pass it, so
// one more step is taken and the search ends at 99.05.
TEST(SealedSearch, UnreachableTargetEndsAtNinetyNinePointOFive) {
  DesignState state = driverState("", 30, 0.5, 1);
  SealedFigures figures;
  searchSealedVolume(state, 0.5, figures);
  EXPECT_NEAR(state.boxVolume, 99.05, 1e-9);
  EXPECT_GT(candidate(1980), 98.99);
  EXPECT_LE(candidate(1980), 99);  // the 1,980th candidate is not above the limit
  EXPECT_NEAR(figures.qtc, 0.5025176393, 1e-9);
}

// The target is taken from the formulas themselves, so equality holds to the last bit. Lowering it
// by 1e-12 makes the 13th candidate miss, and the search goes one step further to about 0.70.
TEST(SealedSearch, EqualityWithTheTargetStopsTheSearch) {
  DesignState state = driverState("", 30, 0.35, 2);
  state.boxVolume = candidate(13);
  SealedFigures atThirteen;
  sealedFormulas(state, atThirteen);

  SealedFigures figures;
  searchSealedVolume(state, atThirteen.qtc, figures);
  EXPECT_EQ(state.boxVolume, candidate(13));
  searchSealedVolume(state, atThirteen.qtc - 1e-12, figures);
  EXPECT_EQ(state.boxVolume, candidate(14));
}

// At the first candidate alpha is -2 / 0.05 = -40, which puts -39 under the root. The volume is
// stored before the formulas run, so it survives the failure.
TEST(SealedSearch, ANegativeRootEndsTheSearchWithTheCandidateStored) {
  DesignState state = driverState("", 30, 0.35, -2);
  SealedFigures figures;
  try {
    searchSealedVolume(state, 0.707, figures);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, kInvalidOperation);
  }
  EXPECT_EQ(state.boxVolume, 0.05);
}

}  // namespace
}  // namespace korvane
