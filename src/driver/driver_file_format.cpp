// The driver file's lines and its field reader.
#include "driver/driver_file_format.h"

#include <cmath>
#include <utility>

#include "numtext/number_text.h"
#include "state/failure.h"

namespace korvane {
namespace {

constexpr int kEnd = -1;
constexpr int kFileEndByte = 26;
constexpr std::size_t kMaxField = 255;
constexpr char kQuote = '"';
const std::string kLineEnd = "\r\n";

bool endsUnquotedText(int c) {
  return c == ',' || c == '\r' || c == '\n';
}
bool endsNumber(int c) {
  return c == ',' || c == ' ' || c == '\r' || c == '\n';
}

std::string nameLine(const std::string& name) {
  // Read back unquoted, such a name would be cut at its comma or line end and shift every number
  // after it, or lose its leading blanks; quoted, the reader takes it whole. A quoted name never
  // holds a quote itself.
  const bool cut = name.find_first_of(",\r\n") != std::string::npos || name.starts_with(' ');
  const bool quoted = cut && name.find(kQuote) == std::string::npos;
  return quoted ? kQuote + name + kQuote : name;
}

}  // namespace

std::array<std::string, 4> driverFileLines(const DesignState& state) {
  return {nameLine(state.driverName) + kLineEnd, formatPlain(state.fs) + kLineEnd,
          formatPlain(state.qts) + kLineEnd, formatPlain(state.vas) + kLineEnd};
}

std::string driverFilePath(const std::string& fileName) {
  std::string path = fileName;
  const auto slash = path.rfind('/');
  for (auto i = slash == std::string::npos ? 0 : slash + 1; i < path.size(); ++i) {
    if (path[i] >= 'a' && path[i] <= 'z') path[i] = static_cast<char>(path[i] - 'a' + 'A');
  }
  return path;
}

FieldReader::FieldReader(std::function<int()> nextByte) : nextByte_(std::move(nextByte)) {}

int FieldReader::peek() {
  if (ahead_ == kNothing) {
    ahead_ = ended_ ? kEnd : nextByte_();
    if (ahead_ == kFileEndByte) ahead_ = kEnd;
    ended_ = ahead_ == kEnd;
  }
  return ahead_;
}

void FieldReader::skipBlanks() {
  while (peek() == ' ') take();
}

std::string FieldReader::textField() {
  skipBlanks();
  if (peek() == kEnd) throwFailure(kInputPastEnd);
  std::string field;
  const bool quoted = peek() == kQuote;
  if (quoted) take();
  for (;;) {
    const int c = peek();
    if (c == kEnd) throwFailure(kInputPastEnd);
    if (quoted && c == kQuote) {
      take();
      break;
    }
    if (!quoted && endsUnquotedText(c)) break;
    // A longer field ends here; the rest of it starts the next field.
    if (field.size() == kMaxField) break;
    field += static_cast<char>(c);
    take();
  }
  endField();
  return field;
}

double FieldReader::numericField() {
  skipBlanks();
  if (peek() == kEnd) throwFailure(kInputPastEnd);
  std::string field;
  while (peek() != kEnd && !endsNumber(peek()) && field.size() < kMaxField) {
    field += static_cast<char>(peek());
    take();
  }
  endField();
  return parseNumber(field);
}

void FieldReader::endField() {
  while (peek() == ' ' || peek() == '\t') take();
  const int c = peek();
  if (c == ',') {
    take();
  } else if (c == '\r') {
    take();
    while (peek() == '\n') take();
  } else if (c == '\n') {
    take();
    if (peek() == '\r') take();
    while (peek() == '\n') take();
  }
}

void readDriverFields(FieldReader& reader, DesignState& state) {
  state.driverName = reader.textField();
  bool overflow = false;
  for (double* field : {&state.fs, &state.qts, &state.vas}) {
    const double value = reader.numericField();
    if (std::isfinite(value)) {
      *field = value;
    } else {
      overflow = true;
    }
  }
  if (overflow) throwFailure(kOverflow);
}

}  // namespace korvane
