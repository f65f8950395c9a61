// Parsing key scripts.
#include "platform/headless/key_script.h"

#include <charconv>
#include <cstdio>

#include "console/keys.h"

namespace korvane {
namespace {

struct NamedKey {
  std::string_view name;
  bool extended;
  unsigned char code;
};

constexpr NamedKey kNamed[] = {
    {"Enter", false, 13},
    {"Esc", false, 27},
    {"Bksp", false, 8},
    {"Tab", false, 9},
    {"lt", false, '<'},
    {"Left", true, scan::kLeft},
    {"Right", true, scan::kRight},
    {"Up", true, scan::kUp},
    {"Down", true, scan::kDown},
    {"Home", true, scan::kHome},
    {"End", true, scan::kEnd},
    {"PgUp", true, scan::kPgUp},
    {"PgDn", true, scan::kPgDn},
    {"Ins", true, scan::kIns},
    {"Del", true, scan::kDel},
};

// A whole number from 0 to 255 in decimal, or nothing.
bool readByte(std::string_view text, unsigned char& out) {
  unsigned value = 0;
  // from_chars takes no leading blank or sign for an unsigned value and reports overflow as an
  // error. The end check refuses trailing text such as "12x". On failure out keeps its old value.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 255) {
    return false;
  }
  out = static_cast<unsigned char>(value);
  return true;
}

// The text for a message on the user's terminal: printable ASCII as it is, a backslash and every
// other byte as an escape, and at most kShownLength characters of the text before "...", so no
// byte of a script can retitle, clear or flood the terminal.
std::string escaped(std::string_view text) {
  constexpr std::size_t kShownLength = 40;
  std::string shown;
  // The limit counts characters of the input, not of the output: 40 unprintable bytes become 160
  // characters before the "...".
  for (std::size_t i = 0; i < text.size() && i < kShownLength; ++i) {
    // Where char is signed, a byte above 127 would be negative and print as more than two hex
    // digits, which would not fit hex.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      shown += "\\\\";
    } else if (c >= 32 && c <= 126) {
      shown += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  if (text.size() > kShownLength) shown += "...";
  return shown;
}

// Tries the table first, then F1 to F10, #N and X:N. Names match case-sensitively, and key is
// changed only when a name is recognised.
bool namedKey(std::string_view name, std::string& key) {
  for (const NamedKey& named : kNamed) {
    if (named.name == name) {
      key = named.extended ? extendedKey(named.code) : ordinaryKey(named.code);
      return true;
    }
  }
  unsigned char code = 0;
  if (name.size() >= 2 && name[0] == 'F' && readByte(name.substr(1), code) && code >= 1 &&
      code <= 10) {
    // Relies on the function keys having consecutive codes from scan::kF1: F10 gives kF1 + 9.
    key = extendedKey(static_cast<unsigned char>(scan::kF1 + code - 1));
    return true;
  }
  // Zero is refused here, while X:0 is accepted below.
  if (name.size() >= 2 && name[0] == '#' && readByte(name.substr(1), code) && code != 0) {
    key = ordinaryKey(code);
    return true;
  }
  if (name.size() >= 3 && name.substr(0, 2) == "X:" && readByte(name.substr(2), code)) {
    key = extendedKey(code);
    return true;
  }
  return false;
}

}  // namespace

std::string readKeyScript(std::istream& in) {
  std::string script;
  char buffer[1 << 16];
  // The last, partly filled block makes read fail but leaves gcount above zero, so its bytes are
  // still appended. The next pass reads nothing and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    script.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (script.size() > kMaxKeyScriptBytes) {
      throw KeyScriptError("key script larger than 64 MB (" + std::to_string(kMaxKeyScriptBytes) +
                           " bytes)");
    }
  }
  return script;
}

std::string parseKeyScript(std::string_view script) {
  std::string keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c == '\n') {
      keys += ordinaryKey(13);
    } else if (c == '<') {
      // The name runs to the nearest '>', whatever lies between, so a second '<' or a line feed
      // becomes part of it and "<>" is an unknown, empty name. A '>' outside a name is an ordinary
      // key.
      const auto close = script.find('>', i + 1);
      if (close == std::string_view::npos) {
        throw KeyScriptError("unclosed '<' in key script at character " + std::to_string(i + 1));
      }
      const std::string_view name = script.substr(i + 1, close - i - 1);
      std::string key;
      if (!namedKey(name, key)) {
        throw KeyScriptError("unknown key <" + escaped(name) + "> in key script");
      }
      keys += key;
      // Leaves i on the '>', and the loop's own increment then steps past it.
      i = close;
    } else {
      keys += c;
    }
  }
  return keys;
}

}  // namespace korvane
