// The PBM reader of the picture tests.
#include "support/pbm.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string_view>

namespace korvane::testing {
namespace {

bool isPbmSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Steps over the whitespace and '#' comments between the fields of a PBM header; false when there
// was none, as fields must be separated.
bool skipSeparators(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '#') {
      while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
    } else if (isPbmSpace(c)) {
      ++at;
    } else {
      break;
    }
  }
  return at > start;
}

std::optional<int> headerNumber(std::string_view text, std::size_t& at) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() + at) return std::nullopt;
  at = static_cast<std::size_t>(end - text.data());
  return value;
}

// The whole file, or nothing when it is not a regular file or cannot be read.
std::optional<std::string> readWhole(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<Canvas> readPbm(const std::string& path) {
  const std::optional<std::string> text = readWhole(path);
  if (!text || text->compare(0, 2, "P4") != 0) return std::nullopt;
  std::size_t at = 2;
  if (!skipSeparators(*text, at)) return std::nullopt;
  const std::optional<int> width = headerNumber(*text, at);
  if (!width || !skipSeparators(*text, at)) return std::nullopt;
  const std::optional<int> height = headerNumber(*text, at);
  // Exactly one whitespace byte ends the header; the body may begin with any byte at all.
  if (!height || at >= text->size() || !isPbmSpace((*text)[at])) return std::nullopt;
  ++at;
  if (*width != kCanvasWidth || *height != kCanvasHeight || text->size() - at != kCanvasBytes) {
    return std::nullopt;
  }
  const auto* body = reinterpret_cast<const std::uint8_t*>(text->data() + at);
  return Canvas(std::span<const std::uint8_t, kCanvasBytes>(body, kCanvasBytes));
}

}  // namespace korvane::testing
