// Numbers as plain decimal text for the exports: a point, whatever the locale, and no exponent.
#pragma once

#include <string>

namespace korvane {

// The value with exactly `decimals` digits after the point ("-0.5000", "1000.0000"), rounded to
// nearest; a value that rounds to zero has no minus sign. Pure.
std::string decimalText(double value, int decimals);
// The same appended to out, for texts of many numbers. Pure.
void appendDecimal(std::string& out, double value, int decimals);

}  // namespace korvane
