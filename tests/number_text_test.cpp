// The three text forms of a number: the plain form, masks and the number reader.
#include "numtext/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace korvane {
namespace {

// Checks formatPlain, formatMasked and parseNumber against tables of inputs with the exact text or
// double expected. The three share rules: a masked value too wide for its field falls back to a %
// and the plain form, and the last test feeds plain text back to the reader. expectMasks and
// expectParses walk a table and name the failing row through SCOPED_TRACE. Comparisons are exact,
// so one changed digit or blank fails a row.
constexpr double kInf = std::numeric_limits<double>::infinity();

struct PlainCase {
  double value;
  const char* text;
};

// A blank stands where a minus would go, and another blank closes the text. Nonzero magnitudes
// from .1 up to 16 integer digits are written out; 0.05 and 1e16 lie outside that range and take
// an exponent. At most 16 significant digits are kept: 0.1 + 0.2 is stored as 0.30000000000000004,
// its first 16 digits are 3 and fifteen zeros, and the zeros are dropped to leave .3.
TEST(FormatPlain, WritesSignDigitsAndOneBlank) {
  const PlainCase cases[] = {
      {0, " 0 "},
      {-0.0, " 0 "},
      {53, " 53 "},
      {20, " 20 "},
      {32.5, " 32.5 "},
      {-1.5, "-1.5 "},
      {0.5, " .5 "},
      {0.35, " .35 "},
      {1.0 / 3, " .3333333333333333 "},
      {2.0 / 3, " .6666666666666666 "},  // stored as .66666666666666662965...
      {4.2, " 4.2 "},
      {123456.789, " 123456.789 "},
      {362496, " 362496 "},
      {1e15, " 1000000000000000 "},
      {9999999999999998, " 9999999999999998 "},
      {0.1, " .1 "},
      {-0.1, "-.1 "},
      {0.05, " 5E-002 "},
      {0.0625, " 6.25E-002 "},
      {-0.001, "-1E-003 "},
      {0.09999999999999999, " 9.999999999999999E-002 "},
      {1e16, " 1E+016 "},
      {-1.5e16, "-1.5E+016 "},
      {1e20, " 1E+020 "},
      {123456789012345678.0, " 1.234567890123457E+017 "},
      {1e-300, " 1E-300 "},
      {std::numeric_limits<double>::max(), " 1.797693134862316E+308 "},
      {std::numeric_limits<double>::denorm_min(), " 4.940656458412465E-324 "},
      {2.675, " 2.675 "},
      {0.1 + 0.2, " .3 "},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatPlain(c.value), c.text);
  }
}

// The integer parts already fill 16 digits, so .5 is an exact tie: ...248.5 keeps its even 8,
// while ...249.5 goes up to ...250. The last row is no tie: after 1.299999999999999 the stored
// value goes on with 82..., so it rounds up to 1.3.
TEST(FormatPlain, RoundsTheStoredValueTo16DigitsTiesToEven) {
  // Both values are exactly representable and end in a 5 in the 17th digit.
  const PlainCase cases[] = {
      {2251799813685248.5, " 2251799813685248 "},
      {2251799813685249.5, " 2251799813685250 "},
      {-2251799813685249.5, "-2251799813685250 "},
      {1.2999999999999999, " 1.3 "},  // stored as 1.29999999999999982236...
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatPlain(c.value), c.text);
  }
}

TEST(FormatPlain, GivesNonFiniteValuesAReadableForm) {
  EXPECT_EQ(formatPlain(kInf), " INF ");
  EXPECT_EQ(formatPlain(-kInf), "-INF ");
  EXPECT_EQ(formatPlain(std::nan("")), " NAN ");
}

struct MaskCase {
  const char* mask;
  double value;
  const char* text;
};

// The trace prints the value through std::to_string, which gives six decimals, so 1e-36 and 1e-40
// both show as 0.000000. Tell such rows apart by the expected text.
void expectMasks(const MaskCase* begin, const MaskCase* end) {
  for (const MaskCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string("mask \"") + c->mask + "\", value " + std::to_string(c->value));
    EXPECT_EQ(formatMasked(c->mask, c->value), c->text);
  }
}

// The point and a leading + count towards the width. Without a +, a minus uses up a digit
// position, so -5.5 just fills ##.## as -5.50. With one, the sign stands directly before the
// digits and the blanks go in front, as in " +3.50". An integer position is filled with 0 when the
// value is below 1.
TEST(FormatMasked, FillsTheFieldShapesInUse) {
  const MaskCase cases[] = {
      {"##.#", 32.45, "32.5"},         {"##.##", 3.5, " 3.50"},      {"##.##", 0.5, " 0.50"},
      {"##.##", -1.5, "-1.50"},        {"###.##", 45.678, " 45.68"}, {"#.####", 0.35, "0.3500"},
      {"##.####", 0.5, " 0.5000"},     {"+##.##", 3.5, " +3.50"},    {"+##.##", -3.5, " -3.50"},
      {"+##.##", 0, " +0.00"},         {"#.####", 0.5, "0.5000"},    {"#.####", 1.23456, "1.2346"},
      {"##.####", 0.00005, " 0.0001"}, {"##.##", -5.5, "-5.50"},     {"+##.##", 12.34, "+12.34"},
      {"+##.##", -12.34, "-12.34"},    {"##.##", 1.25, " 1.25"},     {"##.##", 0, " 0.00"},
      {"##.##", -0.0, " 0.00"},        {"##.#", 120, "%120 "},
  };
  expectMasks(std::begin(cases), std::end(cases));
}

// Rounding happens twice: first to the 16-digit form, then to the mask. 2.675 is stored as
// 2.67499999999999982, which becomes 2.675 in 16 digits and then 2.68. Rounding the stored value
// directly would give 2.67.
TEST(FormatMasked, RoundsHalfAwayFromZeroOnThe16DigitForm) {
  // A negative value that rounds to zero keeps its minus, as -0.004 does, but -1e-40 counts as
  // zero and loses it; -1e-36 does not. Positions beyond the 16 digits are filled with zeros, so
  // ...345678 ends in 5700.
  const MaskCase cases[] = {
      {"##.##", 2.675, " 2.68"},  // stored just below 2.675
      {"##.##", 1.005, " 1.01"},  // stored just below 1.005
      {"##.##", -2.675, "-2.68"},
      {"##.##", 0.125, " 0.13"},
      {"##.##", -0.125, "-0.13"},
      {"##.##", 0.124999, " 0.12"},
      {"#.##", 0.285, "0.29"},     // stored just below 0.285
      {"###.#", 100.05, "100.1"},  // stored just below 100.05
      {"##", 2.5, " 3"},
      {"##", 0.5, " 1"},
      {"##", 9.5, "10"},
      {"#.##", 0.999, "1.00"},
      {"##.##", 9.999, "10.00"},
      {"##.##", 0.995, " 1.00"},
      {"##.##", -0.004, "-0.00"},
      {"##.##", -0.005, "-0.01"},
      {"##.##", 1e-40, " 0.00"},
      {"##.##", -1e-40, " 0.00"},
      {"##.##", 1e-36, " 0.00"},
      {"##.##", -1e-36, "-0.00"},
      {"##.##", -1e-20, "-0.00"},
      {"+##.##", -1e-40, " +0.00"},
      {"#.####################", 0.1, "0.10000000000000000000"},
      {"##################", 123456789012345678.0, "123456789012345700"},
  };
  expectMasks(std::begin(cases), std::end(cases));
}

// The fit is judged after rounding, but the fallback shows the value unrounded: 9.99996 would
// become 10.0000, one character too wide for #.####, and yields %9.99996. The plain form loses its
// leading blank and keeps its closing one. A minus also overflows #.####, whose one integer
// position is taken by the 0.
TEST(FormatMasked, OverflowsToPercentAndThePlainForm) {
  const MaskCase cases[] = {
      {"#.####", 9.99996, "%9.99996 "},
      {"##.##", 99.999, "%99.999 "},
      {"##", 99.5, "%99.5 "},
      {"+##.##", 123.4, "%123.4 "},
      {"##.##", 1e20, "%1E+020 "},
      {"##.##", 123.456, "%123.456 "},
      {"##.##", -12.5, "%-12.5 "},
      {"#.####", -0.5, "%-.5 "},
      {"#.####", -0.00001, "%-1E-005 "},
      {"##.##", kInf, "%INF "},
      {"##.##", -kInf, "%-INF "},
  };
  expectMasks(std::begin(cases), std::end(cases));
}

// The closing blank of the plain form comes on top of the suffix's own, so an overflow leaves two
// blanks before the unit: "%123.4  INCHES".
TEST(FormatMasked, KeepsPrefixAndShownSuffix) {
  const MaskCase cases[] = {
      {"Z= ##.## OHMS", 6.5, "Z=  6.50 OHMS"},
      {"THE VENT LENGTH= ##.## INCHES", 123.4, "THE VENT LENGTH= %123.4  INCHES"},
      {"THE VENT LENGTH= ##.## INCHES", -0.07, "THE VENT LENGTH= -0.07 INCHES"},
      {"##.## INCHES):", 1.5, " 1.50 INCHES):"},
      {"##.## INCHES):", 10, "10.00 INCHES):"},
      {" ##.## HERTZ):", 27.5, " 27.50 HERTZ):"},
      {" ##.#### CUBIC FEET):", 2.25, "  2.2500 CUBIC FEET):"},
      {"FREE AIR RESONANCE= ##.## HERTZ", 120, "FREE AIR RESONANCE= %120  HERTZ"},
      {"FREE AIR RESONANCE= ##.# HERTZ", 32.45, "FREE AIR RESONANCE= 32.5 HERTZ"},
      {"Q (MECHANICAL)= #.####", 12, "Q (MECHANICAL)= %12 "},
      {"Q SUB TS= #.####", -3.86761538334186, "Q SUB TS= %-3.86761538334186 "},
      {"ENTER Q SUB TS (DEFAULT IS #.####)", 0.35, "ENTER Q SUB TS (DEFAULT IS 0.3500)"},
      {"ENTER V SUB AS (DEFAULT IS ##.##)", 0, "ENTER V SUB AS (DEFAULT IS  0.00)"},
      {"ENTER ENCLOSURE VOLUME IN CUBIC FEET (DEFAULT IS ##.#### CUBIC FEET)", 1.5,
       "ENTER ENCLOSURE VOLUME IN CUBIC FEET (DEFAULT IS  1.5000 CUBIC FEET)"},
      {"Q (TOTAL)= #.#### (THIS IS THE Q SUB TS VALUE)", 0.4,
       "Q (TOTAL)= 0.4000 (THIS IS THE Q SUB TS VALUE)"},
      {"SYSTEM CUTOFF (THREE dB DOWN)= ###.## HERTZ", 35.5,
       "SYSTEM CUTOFF (THREE dB DOWN)=  35.50 HERTZ"},
      {"PEAK OR DIP IN THE RESPONSE= +##.## dB", 1.234, "PEAK OR DIP IN THE RESPONSE=  +1.23 dB"},
      {"PEAK OR DIP IN THE RESPONSE= +##.## dB", -0.5, "PEAK OR DIP IN THE RESPONSE=  -0.50 dB"},
      {"ALPHA= ##.####", 2.5, "ALPHA=  2.5000"},
      {"               ENCLOSURE VOLUME= ###.## CUBIC FEET", 2.2,
       "               ENCLOSURE VOLUME=   2.20 CUBIC FEET"},
      {"                    WIDTH  =###.## INCHES", 12.3456,
       "                    WIDTH  = 12.35 INCHES"},
      {"                    DEPTH  =###.## INCHES", 1234.5,
       "                    DEPTH  =%1234.5  INCHES"},
  };
  expectMasks(std::begin(cases), std::end(cases));
}

TEST(FormatMasked, FindsTheFieldAndCutsTheSuffix) {
  const MaskCase cases[] = {
      {"NO FIELD", 1, "NO FIELD"},
      {"", 1, ""},
      {"X= ## UNITS_A", 5, "X=  5 UNITS"},
      {"X= ## A!B", 5, "X=  5 A"},
      {"X= ## A&B", 5, "X=  5 A"},
      {"X= ## A\\B", 5, "X=  5 A"},
      {"VB=##.## FT^3", 1.25, "VB= 1.25 FT"},
      {"## OF 50", 5, " 5 OF 50"},
      {"## AT 1.5", 5, " 5 AT 1"},
      {"## ## X", 5, " 5 "},
      {"#", 7, "7"},
      {"TOTAL #", 7, "TOTAL 7"},
      {".##", 0.5, ".50"},  // no integer position, so no "0" before the point
  };
  expectMasks(std::begin(cases), std::end(cases));
}

struct ParseCase {
  const char* text;
  double value;
};

// Equality is exact because the reader must give the nearest double. It cannot see the sign of a
// zero: -0.0 equals 0, so the "-0" row passes either way.
void expectParses(const ParseCase* begin, const ParseCase* end) {
  for (const ParseCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string("text \"") + c->text + "\"");
    EXPECT_EQ(parseNumber(c->text), c->value);
  }
}

// Up to 18 digits are taken, leading zeros included. The typed exponent minus the number of
// decimals must lie from -306 to 306: 10E306 passes with 306 although its value is 1e307, whereas
// 1E307 and 0.1E-306 give 0 further down.
TEST(ParseNumber, ReadsDecimalNumbers) {
  const ParseCase cases[] = {
      {"32.5", 32.5},
      {".35", 0.35},
      {"-2", -2},
      {"+7", 7},
      {"+.5", 0.5},
      {"1.", 1},
      {"0.1", 0.1},
      {"2.675", 2.675},
      {"1.5E3", 1500},
      {"1.5e+3", 1500},
      {"1.5d2", 150},
      {"2D-1", 0.2},
      {"1.E2", 100},
      {"1.5E-3", 0.0015},
      {"1E+0005", 1e5},
      {"1E0000000000000000000003", 1000},
      {"123456789012345678", 123456789012345678.0},
      {"000000000000000001", 1},
      {"0.00000000000000001", 1e-17},
      {"9007199254740993", 9007199254740992.0},  // the nearest double, ties to even
      {"1.7976931348623157E308", std::numeric_limits<double>::max()},
      {"10E306", 1e307},
      {"1E-306", 1e-306},
      {"123456789012345678E288", 123456789012345678e288},
      {"-0", 0},
  };
  expectParses(std::begin(cases), std::end(cases));
}

TEST(ParseNumber, StopsAtTheFirstCharacterThatCannotContinue) {
  const ParseCase cases[] = {
      {"12abc", 12},   {"12,5", 12},   {"1 2", 1},   {"12.5 OHMS", 12.5},
      {"5E+3X", 5000}, {"1.2.3", 1.2}, {"-3-4", -3}, {"7\r\n", 7},
  };
  expectParses(std::begin(cases), std::end(cases));
}

// Once an E or D follows the digits, an exponent must follow too, so 12EX gives 0 where 12abc
// gives 12. The result does not tell bad input from a typed 0.
TEST(ParseNumber, GivesZeroForWhatIsNotANumber) {
  const ParseCase cases[] = {
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"+", 0},
      {".", 0},
      {"-.", 0},
      {"--5", 0},
      {"+-5", 0},
      {" 5", 0},  // no blanks are skipped
      {".E2", 0},
      {"1E", 0},
      {"1E+", 0},
      {"1e-", 0},
      {"12EX", 0},
      {"1D+X", 0},
      {"1234567890123456789", 0},  // 19 digits
      {"0000000000000000001", 0},  // leading zeros count
      {"1234567890.123456789", 0},
      {"1E307", 0},
      {"1E324", 0},
      {"1E325", 0},
      {"1E-307", 0},
      {"0.1E-306", 0},
      {"1E99999999999999999999", 0},
  };
  expectParses(std::begin(cases), std::end(cases));
}

// The digits form a 16-bit pattern read as a signed number: &HFFFF is 65535 - 65536 = -1. A larger
// pattern gives 0, but leading zeros do not count. No letter, O or Q all mean octal, so &178 stops
// at the 8 and gives 1 * 8 + 7 = 15.
TEST(ParseNumber, ReadsSixteenBitPatternsInOtherBases) {
  const ParseCase cases[] = {
      {"&H10", 16},
      {"&h10", 16},
      {"&HFFFF", -1},
      {"&hff", 255},
      {"&HfF", 255},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&H00000001", 1},
      {"&H1Z", 1},
      {"&H10000", 0},
      {"&H", 0},
      {"&HG", 0},
      {"&", 0},
      {"&17", 15},
      {"&O17", 15},
      {"&o17", 15},
      {"&Q17", 15},
      {"&q17", 15},
      {"&O8", 0},
      {"&178", 15},
      {"&177777", -1},
      {"&200000", 0},
      {"&B101", 5},
      {"&b101", 5},
      {"&B2", 0},
      {"&B1111111111111111", -1},
      {"&B10000000000000000", 0},
      {"&X1", 0},
      {"&-1", 0},
  };
  expectParses(std::begin(cases), std::end(cases));
}

// Eighteen nines with E306 pass the exponent check, yet stand for about 1e324, far above the
// largest double of about 1.8e308. The last check drops the leading blank because the reader skips
// none.
TEST(ParseNumber, ValuesBeyondTheDoubleRangeBecomeInfinities) {
  EXPECT_EQ(parseNumber("999999999999999999E306"), kInf);
  EXPECT_EQ(parseNumber("-999999999999999999E306"), -kInf);
  EXPECT_EQ(parseNumber("2E308"), 0);  // the combined exponent is already out of range
  // The largest double's 16-digit form lies just above it.
  EXPECT_EQ(parseNumber(formatPlain(std::numeric_limits<double>::max()).substr(1)), kInf);
}

TEST(ParseNumber, ReadsBackThePlainForm) {
  const double values[] = {
      32.5, 0.35, 4.2, 0.05, 0.0625, -0.001, 1e16, -1.5, 123456.789, 0.3333333333333333, 1e-300};
  for (double value : values) {
    const std::string plain = formatPlain(value);
    SCOPED_TRACE(plain);
    // Only the leading blank has to go: a minus is read as the sign, and the closing blank simply
    // stops the reader.
    const std::string number = plain.front() == ' ' ? plain.substr(1) : plain;
    EXPECT_EQ(parseNumber(number), value);
  }
}

}  // namespace
}  // namespace korvane
