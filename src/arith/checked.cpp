// Checked double arithmetic: each operation raises the program's failure code instead of letting
// an infinity, a NaN or a division by zero flow on into the next formula.
#include "arith/checked.h"

#include <cmath>

#include "state/failure.h"

namespace korvane {

double finite(double x) {
  if (!std::isfinite(x)) throwFailure(kOverflow);
  return x;
}

double add(double a, double b) {
  return finite(a + b);
}

double sub(double a, double b) {
  return finite(a - b);
}

double mul(double a, double b) {
  return finite(a * b);
}

double divide(double a, double b) {
  if (b == 0) throwFailure(kDivisionByZero);
  return finite(a / b);
}

double squareRoot(double x) {
  if (x < 0) throwFailure(kInvalidOperation);
  return finite(std::sqrt(x));
}

double naturalLog(double x) {
  if (x <= 0) throwFailure(kInvalidOperation);
  return finite(std::log(x));
}

double power(double x, double y) {
  if (y == 0) return 1;
  if (x == 0) {
    if (y < 0) throwFailure(kDivisionByZero);  // 0^y with y < 0 is 1 / 0^|y|
    return 0;
  }
  // The formulas raise negative values to fractional powers such as 1/3 and mean the magnitude.
  if (std::fabs(y) < 1) return finite(std::pow(std::fabs(x), y));
  if (x < 0 && y != std::trunc(y)) throwFailure(kInvalidOperation);
  // The squares of the formulas: one correctly rounded product, far quicker than pow.
  if (y == 2) return finite(x * x);
  return finite(std::pow(x, y));
}

}  // namespace korvane
