// Fuzzes the number text forms. The reader takes any text; the plain form read back lies within
// one unit of its 16th digit; the masked field shows exactly the value's digits, rounded at the
// last place the field holds, or the overflow form, never a digit the value does not have.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "numtext/number_text.h"

namespace {

using korvane::formatMasked;
using korvane::formatPlain;
using korvane::parseNumber;
using korvane::fuzz::require;

constexpr std::string_view kFieldAlphabet = "#.+-*$,^";
constexpr std::string_view kSuffixStops = "!&\\_";
constexpr std::size_t kMaxMask = 255;

std::string show(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The 16-significant-digit form of a non-zero magnitude, from std::to_chars, which converts on
// its own (the code under test uses printf): the 16 digits and the power of ten of the first.
struct Digits16 {
  std::string digits;
  int exponent;
};

Digits16 digits16(double magnitude) {
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 15);
  *result.ptr = '\0';
  Digits16 form{std::string(1, text[0]) + std::string(text + 2, 15), 0};
  form.exponent = std::atoi(std::strchr(text, 'e') + 1);
  return form;
}

// Plain form: sign position, at most 16 significant digits, one blank; read back within one unit
// of the 16th digit. Two limits of the reader stand: a combined exponent (the exponent less the
// digits after the point) outside -306 to 306 reads as 0, which takes values under about 1e-291
// and from 1e307 up; and a value whose 16 digits round past the largest double reads as an
// infinity (the caller's code 6).
void checkPlain(double value) {
  const std::string plain = formatPlain(value);
  require(plain.size() >= 3 && plain.back() == ' ', "plain form shape", plain);
  require(plain.front() == (value < 0 ? '-' : ' '), "plain form sign", plain + show(value));
  const std::string body = plain.substr(1, plain.size() - 2);
  int significant = 0;
  bool leading = true;
  for (const char c : body.substr(0, body.find('E'))) {
    require((c >= '0' && c <= '9') || c == '.', "plain form character", plain);
    if (c == '.') continue;
    if (c != '0') leading = false;
    if (!leading) ++significant;
  }
  require(significant <= 16, "plain form has more than 16 digits", plain);
  if (value == 0) {
    require(plain == " 0 ", "zero's plain form", plain);
    return;
  }

  const std::string read = plain.front() == '-' ? plain : plain.substr(1);
  const double back = parseNumber(read);
  const Digits16 form = digits16(std::fabs(value));
  const auto point = body.find('.');
  const auto e = body.find('E');
  const int fraction =
      point == std::string::npos
          ? 0
          : static_cast<int>((e == std::string::npos ? body.size() : e) - point - 1);
  const int combined = (e == std::string::npos ? 0 : std::atoi(body.c_str() + e + 1)) - fraction;
  if (combined < -306 || combined > 306) {
    require(back == 0, "a plain form outside the reader's range reads as 0", plain);
    return;
  }
  const long double rounded = std::strtold(read.c_str(), nullptr);
  if (std::fabs(rounded) > std::numeric_limits<double>::max()) {
    require(std::isinf(back), "a plain form past the largest double reads as infinity", plain);
    return;
  }
  const long double unit = std::pow(10.0L, form.exponent - 15);
  const long double error = std::fabs(static_cast<long double>(back) - value);
  require(error <= unit * (1 + 1e-9L), "plain form read back",
          plain + " read " + show(back) + " for " + show(value));
}

struct FieldShape {
  int integerPositions = 0;
  int fractionPositions = 0;
  bool leadingPlus = false;
  bool plain = true;  // only '#', one '.', and a leading '+': the shapes whose layout is fixed
  int width = 0;
};

FieldShape shapeOf(std::string_view field) {
  FieldShape shape;
  shape.leadingPlus = field.front() == '+';
  shape.width = static_cast<int>(field.size());
  bool point = false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c == '#') {
      ++(point ? shape.fractionPositions : shape.integerPositions);
    } else if (c == '.' && !point) {
      point = true;
    } else if (!(c == '+' && i == 0)) {
      shape.plain = false;
    }
  }
  return shape;
}

// The value's digits at the field's fraction positions, rounded half away from zero on the
// 16-digit form: the only digits a field may show.
struct FieldDigits {
  std::string integer;  // without leading zeros; empty below 1
  std::string fraction;
};

FieldDigits fieldDigits(double magnitude, int fractionPositions) {
  FieldDigits out;
  if (magnitude < 1e-36) {
    out.fraction.assign(fractionPositions, '0');
    return out;
  }
  const Digits16 form = digits16(magnitude);
  std::string all;
  std::size_t integerCount = 0;
  if (form.exponent >= 0) {
    all = form.digits;
    integerCount = static_cast<std::size_t>(form.exponent) + 1;
    if (all.size() < integerCount) all.append(integerCount - all.size(), '0');
  } else {
    all = std::string(-form.exponent - 1, '0') + form.digits;
  }
  const std::size_t keep = integerCount + fractionPositions;
  const bool up = all.size() > keep && all[keep] >= '5';
  all.resize(keep, '0');
  if (up) {
    std::size_t i = keep;
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    if (i == 0) {
      all.insert(all.begin(), '1');
      ++integerCount;
    } else {
      ++all[i - 1];
    }
  }
  out.integer = all.substr(0, integerCount);
  out.integer.erase(0, std::min(out.integer.find_first_not_of('0'), out.integer.size()));
  out.fraction = all.substr(integerCount);
  return out;
}

std::string digitsOf(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

void checkMasked(std::string_view mask, double value) {
  const std::string out = formatMasked(mask, value);
  const std::size_t start = mask.find_first_of(kFieldAlphabet);
  if (start == std::string_view::npos) {
    require(out == mask, "a mask without a field is shown as it stands", out);
    return;
  }
  std::size_t end = start;
  while (end < mask.size() && kFieldAlphabet.find(mask[end]) != std::string_view::npos) ++end;
  std::size_t suffixEnd = end;
  while (suffixEnd < mask.size() &&
         kFieldAlphabet.find(mask[suffixEnd]) == std::string_view::npos &&
         kSuffixStops.find(mask[suffixEnd]) == std::string_view::npos) {
    ++suffixEnd;
  }
  const std::string_view prefix = mask.substr(0, start);
  const std::string_view suffix = mask.substr(end, suffixEnd - end);
  require(out.size() >= prefix.size() + suffix.size() && out.starts_with(prefix) &&
              out.ends_with(suffix),
          "masked form keeps prefix and suffix", out);
  if (!std::isfinite(value)) return;
  const std::string field = out.substr(prefix.size(), out.size() - prefix.size() - suffix.size());

  const FieldShape shape = shapeOf(mask.substr(start, end - start));
  const FieldDigits digits = fieldDigits(std::fabs(value), shape.fractionPositions);
  const bool negative = value < 0 && std::fabs(value) >= 1e-36;
  const std::string sign = negative ? "-" : shape.leadingPlus ? "+" : "";
  std::string body = digits.integer.empty() && shape.integerPositions > 0 ? "0" : digits.integer;
  if (shape.fractionPositions > 0) body += '.' + digits.fraction;
  const bool fits = static_cast<int>(digits.integer.size()) <= shape.integerPositions &&
                    static_cast<int>(sign.size() + body.size()) <= shape.width;
  const std::string plain = formatPlain(value);
  const std::string overflow = '%' + (plain.front() == ' ' ? plain.substr(1) : plain);

  const std::string detail =
      "mask '" + std::string(mask) + "' value " + show(value) + ": '" + field + "'";
  if (shape.plain) {
    const std::string expected =
        fits ? std::string(shape.width - sign.size() - body.size(), ' ') + sign + body : overflow;
    require(field == expected, "masked field", detail + " expected '" + expected + "'");
    return;
  }
  // Fields with characters whose rendering is free still show only the value's digits.
  if (field != overflow) {
    require(fits, "a field too small for the value shows the overflow form", detail);
    require(digitsOf(field) == digitsOf(body), "masked field digits", detail);
    require((field.find('-') != std::string::npos) >= negative, "masked field sign", detail);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double read = parseNumber(text);
  require(!std::isnan(read), "the reader never gives NaN", std::string(text));
  if (!text.empty() && text.front() == '&') {
    require(read == std::trunc(read) && read >= -32768 && read <= 32767,
            "a based number is a 16-bit whole number", std::string(text));
  }

  // The first eight bytes as a double's bits when there are that many, else the text's value;
  // the rest is the mask.
  double value = read;
  std::string_view mask = text;
  if (size >= sizeof(double)) {
    std::memcpy(&value, data, sizeof value);
    mask.remove_prefix(sizeof value);
  }
  mask = mask.substr(0, kMaxMask);
  for (const double v : {value, read}) {
    if (std::isfinite(v)) checkPlain(v);
    checkMasked(mask, v);
  }
  return 0;
}
