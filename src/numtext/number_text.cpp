// The masked and plain text forms of a number, both built on one 16-digit decimal form, and the
// number reader used for typed answers and driver-file fields.
#include "numtext/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {
namespace {

constexpr int kSignificantDigits = 16;
constexpr double kMaskedZeroBelow = 1e-36;
constexpr int kMaxMantissaDigits = 18;
constexpr int kMaxExponentMagnitude = 324;
constexpr int kMaxCombinedExponent = 306;
constexpr std::string_view kFieldAlphabet = "#.+-*$,^";
constexpr std::string_view kSuffixStops = "!&\\_";

// A value as sign, significant digits and the power of ten of the first digit.
struct DecimalForm {
  bool negative = false;
  std::string digits;  // "0" for zero, otherwise 16 digits with a non-zero first one
  int exponent = 0;    // the power of ten of digits[0]
};

// Rounds to 16 significant digits on the exact stored value, ties to even (glibc's printf
// converts exactly and honours the rounding mode, which is to nearest).
DecimalForm decimalForm(double value) {
  DecimalForm form;
  if (value == 0) {
    form.digits.assign(1, '0');
    return form;
  }
  form.negative = std::signbit(value);
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, std::fabs(value));
  // text is "d.ddddddddddddddde[+-]xx"
  form.digits.push_back(text[0]);
  form.digits.append(text + 2, kSignificantDigits - 1);
  form.exponent = std::atoi(std::strchr(text, 'e') + 1);
  return form;
}

std::string withoutTrailingZeros(std::string digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

// Infinities and NaN never reach a stored value (the checked arithmetic raises 6 first); they are
// still given a readable form so that formatting never fails.
std::string nonFiniteText(double value) {
  if (std::isnan(value)) return " NAN ";
  return value < 0 ? "-INF " : " INF ";
}

bool inFieldAlphabet(char c) {
  return kFieldAlphabet.find(c) != std::string_view::npos;
}

// The field's shape, counted over its characters.
struct Field {
  int integerPositions = 0;
  int fractionPositions = 0;
  bool hasPoint = false;
  bool leadingPlus = false;
  int width = 0;
};

Field describeField(std::string_view field) {
  Field shape;
  shape.leadingPlus = !field.empty() && field.front() == '+';
  shape.width = static_cast<int>(field.size());
  for (char c : field) {
    if (c == '.' && !shape.hasPoint) {
      shape.hasPoint = true;
    } else if (c == '#') {
      ++(shape.hasPoint ? shape.fractionPositions : shape.integerPositions);
    }
  }
  return shape;
}

// The digits of a value split at the decimal point, before any rounding to a field.
struct FixedDigits {
  std::string integer;   // no leading zeros; empty for a value below 1
  std::string fraction;  // every digit after the point
};

FixedDigits fixedDigits(const DecimalForm& form) {
  FixedDigits fixed;
  if (form.digits == "0") return fixed;
  const int integerCount = form.exponent + 1;
  if (integerCount <= 0) {
    fixed.fraction = std::string(-integerCount, '0') + form.digits;
  } else if (integerCount >= kSignificantDigits) {
    fixed.integer = form.digits + std::string(integerCount - kSignificantDigits, '0');
  } else {
    fixed.integer = form.digits.substr(0, integerCount);
    fixed.fraction = form.digits.substr(integerCount);
  }
  return fixed;
}

// Half away from zero on the decimal digits; a carry out of the first digit adds a leading "1".
void roundToFraction(FixedDigits& fixed, int fractionPositions) {
  const auto keep = static_cast<std::size_t>(fractionPositions);
  if (fixed.fraction.size() <= keep) {
    fixed.fraction.append(keep - fixed.fraction.size(), '0');
    return;
  }
  const bool roundUp = fixed.fraction[keep] >= '5';
  fixed.fraction.resize(keep);
  if (!roundUp) return;
  std::string all = fixed.integer + fixed.fraction;
  int i = static_cast<int>(all.size()) - 1;
  for (; i >= 0 && all[i] == '9'; --i) all[i] = '0';
  if (i >= 0) {
    ++all[i];
  } else {
    all.insert(all.begin(), '1');
  }
  fixed.integer = all.substr(0, all.size() - keep);
  fixed.fraction = all.substr(all.size() - keep);
}

// The field text, or nothing when the value does not fit the field.
std::optional<std::string> renderField(const Field& shape, double value) {
  const bool isZero = std::fabs(value) < kMaskedZeroBelow;
  FixedDigits fixed = fixedDigits(decimalForm(isZero ? 0.0 : value));
  roundToFraction(fixed, shape.fractionPositions);
  if (static_cast<int>(fixed.integer.size()) > shape.integerPositions) return std::nullopt;
  std::string text;
  if (!isZero && value < 0) {
    text = "-";
  } else if (shape.leadingPlus) {
    text = "+";
  }
  // The "0" before the point of a value below 1 stands in a digit position, so it needs one.
  if (!fixed.integer.empty()) {
    text += fixed.integer;
  } else if (shape.integerPositions > 0) {
    text += '0';
  }
  if (shape.fractionPositions > 0) text += '.' + fixed.fraction;
  if (static_cast<int>(text.size()) > shape.width) return std::nullopt;
  return std::string(shape.width - text.size(), ' ') + text;
}

std::size_t suffixLength(std::string_view rest) {
  std::size_t length = 0;
  while (length < rest.size() && !inFieldAlphabet(rest[length]) &&
         kSuffixStops.find(rest[length]) == std::string_view::npos) {
    ++length;
  }
  return length;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of c as a digit of base, or -1 when it is not one.
int digitValue(char c, int base) {
  int digit = -1;
  if (isDigit(c)) {
    digit = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    digit = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    digit = c - 'a' + 10;
  }
  return digit < base ? digit : -1;
}

// "&H", "&O", "&Q", "&B" or a bare "&" (octal): a 16-bit pattern read as a signed number.
double parseBased(std::string_view text) {
  std::size_t pos = 1;
  int base = 8;
  if (pos < text.size()) {
    switch (text[pos]) {
      case 'H':
      case 'h':
        base = 16;
        ++pos;
        break;
      case 'B':
      case 'b':
        base = 2;
        ++pos;
        break;
      case 'O':
      case 'o':
      case 'Q':
      case 'q':
        ++pos;
        break;
      default:
        break;
    }
  }
  long pattern = 0;
  bool anyDigit = false;
  for (; pos < text.size() && digitValue(text[pos], base) >= 0; ++pos) {
    pattern = pattern * base + digitValue(text[pos], base);
    if (pattern > 0xFFFF) return 0;
    anyDigit = true;
  }
  if (!anyDigit) return 0;
  return static_cast<double>(pattern >= 0x8000 ? pattern - 0x10000 : pattern);
}

}  // namespace

std::string formatPlain(double value) {
  if (!std::isfinite(value)) return nonFiniteText(value);
  if (value == 0) return " 0 ";
  const DecimalForm form = decimalForm(value);
  const std::string digits = withoutTrailingZeros(form.digits);
  std::string text(1, form.negative ? '-' : ' ');
  if (form.exponent >= -1 && form.exponent < kSignificantDigits) {
    const auto integerCount = static_cast<std::size_t>(form.exponent + 1);
    if (digits.size() <= integerCount) {
      text += digits + std::string(integerCount - digits.size(), '0');
    } else {
      text += digits.substr(0, integerCount) + '.' + digits.substr(integerCount);
    }
  } else {
    text += digits.front();
    if (digits.size() > 1) text += '.' + digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%03d", form.exponent < 0 ? '-' : '+',
                  std::abs(form.exponent));
    text += exponent;
  }
  return text + ' ';
}

std::string formatMasked(std::string_view mask, double value) {
  const std::size_t fieldStart = std::min(mask.size(), mask.find_first_of(kFieldAlphabet));
  std::size_t fieldEnd = fieldStart;
  while (fieldEnd < mask.size() && inFieldAlphabet(mask[fieldEnd])) ++fieldEnd;
  std::string text(mask.substr(0, fieldStart));
  if (fieldStart == mask.size()) return text;

  const Field shape = describeField(mask.substr(fieldStart, fieldEnd - fieldStart));
  const std::optional<std::string> field =
      std::isfinite(value) ? renderField(shape, value) : std::nullopt;
  if (field) {
    text += *field;
  } else {
    const std::string plain = formatPlain(value);
    text += '%' + (plain.front() == ' ' ? plain.substr(1) : plain);
  }

  const std::string_view rest = mask.substr(fieldEnd);
  text += rest.substr(0, suffixLength(rest));
  return text;
}

double parseNumber(std::string_view text) {
  if (!text.empty() && text.front() == '&') return parseBased(text);

  // Gather sign, digits and exponent into "<sign><digits>e<combined exponent>" for strtod, which
  // then needs no decimal point (and so no locale) and rounds the decimal value correctly.
  std::size_t pos = 0;
  std::string normal;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) normal += text[pos++];
  int digitCount = 0;
  int fractionDigits = 0;
  for (; pos < text.size() && isDigit(text[pos]); ++pos, ++digitCount) normal += text[pos];
  if (pos < text.size() && text[pos] == '.') {
    for (++pos; pos < text.size() && isDigit(text[pos]); ++pos, ++digitCount, ++fractionDigits) {
      normal += text[pos];
    }
  }
  if (digitCount == 0 || digitCount > kMaxMantissaDigits) return 0;

  int exponent = 0;
  if (pos < text.size() && std::string_view("EeDd").find(text[pos]) != std::string_view::npos) {
    ++pos;
    bool negativeExponent = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      negativeExponent = text[pos++] == '-';
    }
    if (pos == text.size() || !isDigit(text[pos])) return 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
      exponent = exponent * 10 + (text[pos] - '0');
      if (exponent > kMaxExponentMagnitude) return 0;
    }
    if (negativeExponent) exponent = -exponent;
  }
  const int combined = exponent - fractionDigits;
  if (combined < -kMaxCombinedExponent || combined > kMaxCombinedExponent) return 0;

  normal += 'e' + std::to_string(combined);
  return std::strtod(normal.c_str(), nullptr);
}

}  // namespace korvane
