// The three text forms of a number: masked ("##.##"), plain (" 32.5 ") and read from text.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The prefix, the field rendered from value, and the shown part of the suffix. Pure; never throws.
std::string formatMasked(std::string_view mask, double value);

// Sign position, up to 16 significant digits, one trailing blank. Pure; never throws.
std::string formatPlain(double value);

// The number at the start of text (no blanks skipped); 0 when there is none. A value beyond the
// double range comes back as an infinity, which the caller turns into code 6 when it stores it.
double parseNumber(std::string_view text);

}  // namespace korvane
