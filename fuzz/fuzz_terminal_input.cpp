// Fuzzes the terminal's input decoder on random bytes: every key it gives is a key text the console
// knows (one character other than NUL, or NUL and a scan code), what it hands back to wait for is
// the start of an escape sequence and short, bytes arriving in pieces decode to the same keys
// as arriving at once, however long their sequences, and a terminal's answer (a control string)
// or a mouse report leaves no key behind.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "platform/terminal/terminal_input.h"

namespace {

using korvane::DecodedInput;
using korvane::decodeTerminalInput;
using korvane::fuzz::require;

void checkKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    require((key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0'),
            "a key text is an ordinary or an extended key");
  }
}

// What is handed back to wait for its tail.
void checkRest(const DecodedInput& input, std::string_view given) {
  require(input.rest.size() <= korvane::kLongestUnfinishedInput, "what waits is kept short");
  require(input.rest.empty() || input.rest[0] == '\x1b',
          "only the start of an escape sequence is left over");
  // A control string keeps its start and, apart from it, an ESC that may begin its end.
  std::string_view start = input.rest;
  if (start.size() > 2 && start.back() == '\x1b' && given.back() == '\x1b') start.remove_suffix(1);
  require(given.find(start) != std::string_view::npos, "what waits is bytes it was given");
}

// The front of the bytes made into each kind of control string, ended each way, and into a mouse
// report: each is dropped whole, so the rest of the bytes decodes as it does on its own.
void checkDroppedWhole(std::string_view bytes) {
  const std::string_view front = bytes.substr(0, bytes.size() / 2);
  const std::string_view back = bytes.substr(front.size());
  std::string body;
  for (const char c : front) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) body += c;  // no control bytes
  }
  const auto alone = decodeTerminalInput(back, false).keys;
  for (const char* opener : {"\x1b]", "\x1bP", "\x1bX", "\x1b^", "\x1b_"}) {
    for (const char* end : {"\x07", "\x1b\\"}) {
      const std::string input = opener + body + end + std::string(back);
      require(decodeTerminalInput(input, false).keys == alone, "a control string is dropped whole");
    }
  }
  const std::string report = "\x1b[M" + std::string(front.substr(0, 3)) + std::string(3, ' ');
  const std::string input = report.substr(0, 6) + std::string(back);
  require(decodeTerminalInput(input, false).keys == alone, "a mouse report is dropped whole");
}

}  // namespace

// Input: a piece length, then the bytes the terminal sends.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = 1 + data[0] % 8;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const auto whole = decodeTerminalInput(bytes, false);
  checkKeys(whole.keys);
  require(whole.rest.empty(), "with nothing more to come, every byte is decided");

  const auto waiting = decodeTerminalInput(bytes, true);
  checkKeys(waiting.keys);
  checkRest(waiting, bytes);

  // The same bytes in pieces of one length, each with what the one before handed back.
  std::vector<std::string> keys;
  std::string pending;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    pending.append(bytes.substr(at, piece));
    auto part = decodeTerminalInput(pending, true);
    checkRest(part, pending);
    keys.insert(keys.end(), part.keys.begin(), part.keys.end());
    pending = std::move(part.rest);
  }
  const auto last = decodeTerminalInput(pending, false);
  keys.insert(keys.end(), last.keys.begin(), last.keys.end());
  require(keys == whole.keys, "bytes in pieces decode as bytes at once");

  checkDroppedWhole(bytes);
  return 0;
}
