// Checked double arithmetic: every operation a formula uses, raising the program's failure codes.
#pragma once

namespace korvane {

// Each returns the IEEE result, or throws Failure: 11 for a division by zero (0 / 0 too),
// 5 for an invalid operation, 6 when the result is too large for a double.
double add(double a, double b);
double sub(double a, double b);
double mul(double a, double b);
double divide(double a, double b);
double squareRoot(double x);  // 5 for x < 0
double naturalLog(double x);  // 5 for x <= 0

// x raised to y: y = 0 gives 1; x = 0, y > 0 gives 0; a negative x with a whole y gives the
// signed power; a negative x with a fractional y of magnitude >= 1 raises 5; any |y| < 1 uses |x|.
double power(double x, double y);

// Raises 6 unless x is finite; returns x. Used where a value is stored from outside input.
double finite(double x);

}  // namespace korvane
