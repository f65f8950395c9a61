// The checked arithmetic: results where the operation is defined, the failure code where not.
#include "arith/checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "state/failure.h"

namespace korvane {
namespace {

// Feeds the checked arithmetic with operations held as lambdas in tables, so that each runs only
// inside the loop that judges it. One pair of tests compares results, the other test expects a
// Failure and compares its code. Together the tables fix the boundary: underflow to 0 is an
// ordinary result, while an infinite or NaN result is a failure, as is an operation undefined for
// its operands.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Passed to finite directly, since the checked operations raise a failure instead of returning a
// NaN.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// The operation is stored, not its value: evaluated while the table is built, a failure would
// escape before SCOPED_TRACE had named the case.
struct ResultCase {
  const char* name;
  std::function<double()> operation;
  double expected;
};

TEST(Checked, GivesTheIeeeResultWhereDefined) {
  const ResultCase cases[] = {
      {"1 + 2", [] { return add(1, 2); }, 3},
      {"1 - 2.5", [] { return sub(1, 2.5); }, -1.5},
      {"3 * -4", [] { return mul(3, -4); }, -12},
      {"6 / 3", [] { return divide(6, 3); }, 2},
      {"0 / 5", [] { return divide(0, 5); }, 0},
      {"1e-300 / 1e300 underflows to 0", [] { return divide(1e-300, 1e300); }, 0},
      {"sqrt 6.25", [] { return squareRoot(6.25); }, 2.5},
      {"sqrt 0", [] { return squareRoot(0); }, 0},
      {"ln 1", [] { return naturalLog(1); }, 0},
      {"ln e", [] { return naturalLog(std::exp(1.0)); }, 1},
      {"finite passes 1.5", [] { return finite(1.5); }, 1.5},
      {"finite passes the largest double",
       [] { return finite(std::numeric_limits<double>::max()); },
       std::numeric_limits<double>::max()},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The comparison allows a few units in the last place, enough for results that go through a
    // logarithm or a root.
    EXPECT_DOUBLE_EQ(c.operation(), c.expected);
  }
}

// A zero exponent gives 1 whatever the base, even 0. A negative base with a whole exponent takes
// its sign from odd or even: (-2)^3 = -8, (-2)^2 = 4. With a fractional exponent between -1 and 1
// the magnitude is used, so (-8)^(1/3) = 2; fractional exponents beyond that fail, as the table of
// failures below shows.
TEST(CheckedPower, FollowsTheProgramsPowerRule) {
  const ResultCase cases[] = {
      {"0 ^ 0 is 1", [] { return power(0, 0); }, 1},
      {"-2 ^ 0 is 1", [] { return power(-2, 0); }, 1},
      {"0 ^ 2 is 0", [] { return power(0, 2); }, 0},
      {"0 ^ 0.5 is 0", [] { return power(0, 0.5); }, 0},
      {"2 ^ 10", [] { return power(2, 10); }, 1024},
      {"2 ^ 0.5", [] { return power(2, 0.5); }, std::sqrt(2.0)},
      {"8 ^ (1/3)", [] { return power(8, 1.0 / 3); }, 2},
      {"-2 ^ 3 keeps the sign", [] { return power(-2, 3); }, -8},
      {"-2 ^ 2", [] { return power(-2, 2); }, 4},
      {"-2 ^ -1", [] { return power(-2, -1); }, -0.5},
      {"-8 ^ (1/3) uses the magnitude", [] { return power(-8, 1.0 / 3); }, 2},
      {"-8 ^ (-1/3) uses the magnitude", [] { return power(-8, -1.0 / 3); }, 0.5},
      {"-16 ^ 0.25 uses the magnitude", [] { return power(-16, 0.25); }, 2},
      {"-10 ^ 0.44 uses the magnitude", [] { return power(-10, 0.44); }, std::pow(10.0, 0.44)},
      {"0.5 ^ 2000 underflows to 0", [] { return power(0.5, 2000); }, 0},
      {"a square is the rounded product", [] { return power(1.1, 2); }, 1.1 * 1.1},
      {"a negative square", [] { return power(-0.3, 2); }, 0.09},
      {"1e-200 ^ 2 underflows to 0", [] { return power(1e-200, 2); }, 0},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.operation(), c.expected);
  }
}

// Counterpart of ResultCase for operations that must not return; code is the value the thrown
// Failure has to carry.
struct FailureCase {
  const char* name;
  std::function<double()> operation;
  std::int16_t code;
};

TEST(Checked, RaisesTheFailureCode) {
  // A zero divisor is reported ahead of anything else, so 0 / 0 and 1 / -0 both give
  // kDivisionByZero. A NaN counts as kOverflow, which is why inf - inf and finite NaN expect that
  // code. In power, a zero base with a negative exponent is a division by zero, not an overflow.
  const FailureCase cases[] = {
      {"1 / 0", [] { return divide(1, 0); }, kDivisionByZero},
      {"-1 / 0", [] { return divide(-1, 0); }, kDivisionByZero},
      {"0 / 0", [] { return divide(0, 0); }, kDivisionByZero},
      {"1 / -0", [] { return divide(1, -0.0); }, kDivisionByZero},
      {"1e308 / 1e-10", [] { return divide(1e308, 1e-10); }, kOverflow},
      {"sqrt -1", [] { return squareRoot(-1); }, kInvalidOperation},
      {"ln 0", [] { return naturalLog(0); }, kInvalidOperation},
      {"ln -1", [] { return naturalLog(-1); }, kInvalidOperation},
      {"1e308 + 1e308", [] { return add(1e308, 1e308); }, kOverflow},
      {"-1e308 - 1e308", [] { return sub(-1e308, 1e308); }, kOverflow},
      {"1e200 * 1e200", [] { return mul(1e200, 1e200); }, kOverflow},
      {"inf - inf", [] { return sub(kInf, kInf); }, kOverflow},
      {"finite inf", [] { return finite(kInf); }, kOverflow},
      {"finite -inf", [] { return finite(-kInf); }, kOverflow},
      {"finite NaN", [] { return finite(kNan); }, kOverflow},
      {"0 ^ -1", [] { return power(0, -1); }, kDivisionByZero},
      {"0 ^ -0.5", [] { return power(0, -0.5); }, kDivisionByZero},
      {"-8 ^ 1.5", [] { return power(-8, 1.5); }, kInvalidOperation},
      {"-8 ^ -1.5", [] { return power(-8, -1.5); }, kInvalidOperation},
      {"-8 ^ 2.0000001", [] { return power(-8, 2.0000001); }, kInvalidOperation},
      {"10 ^ 400", [] { return power(10, 400); }, kOverflow},
      {"-10 ^ 401", [] { return power(-10, 401); }, kOverflow},
      {"0.1 ^ -400", [] { return power(0.1, -400); }, kOverflow},
      {"-1e200 ^ 2", [] { return power(-1e200, 2); }, kOverflow},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // Kept in a variable so that the message can show what came back when no failure was raised.
      const double result = c.operation();
      ADD_FAILURE() << "no failure raised; result " << result;
    } catch (const Failure& failure) {
      // Reached only through a Failure; an exception of another type would leave the loop and fail
      // the test as a whole.
      EXPECT_EQ(failure.code, c.code);
    }
  }
}

}  // namespace
}  // namespace korvane
