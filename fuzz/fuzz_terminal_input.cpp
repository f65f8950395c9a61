// Fuzzes the terminal's input decoder on random bytes: every key it gives is a key text the console
// knows (one character other than NUL, or NUL and a scan code), what it hands back to wait for is
// the start of an escape sequence and short, and bytes arriving in pieces decode to the same keys
// as arriving at once, however long their sequences.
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
  require(given.find(input.rest) != std::string_view::npos, "what waits is bytes it was given");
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
  return 0;
}
