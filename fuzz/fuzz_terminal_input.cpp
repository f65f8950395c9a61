// Fuzzes the terminal's input decoder on random bytes: every key it gives is a key text the console
// knows (one character other than NUL, or NUL and a scan code), it never takes more than it was
// given, it leaves over only the start of an escape sequence, and bytes arriving in pieces decode
// to the same keys as arriving at once (unless a sequence runs past the decoder's 16 parameter
// bytes: it is cut there, and what follows is read afresh, so where the cut falls shows).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/terminal/terminal_input.h"

namespace {

using korvane::decodeTerminalInput;
using korvane::fuzz::require;

void checkKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    require((key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0'),
            "a key text is an ordinary or an extended key");
  }
}

// A CSI or SS3 with more parameter bytes than the decoder keeps waiting for.
bool hasOverlongSequence(std::string_view bytes) {
  for (std::size_t at = bytes.find('\x1b'); at != std::string_view::npos;
       at = bytes.find('\x1b', at + 1)) {
    if (at + 1 >= bytes.size() || (bytes[at + 1] != '[' && bytes[at + 1] != 'O')) continue;
    std::size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) ++end;
    if (end - at - 2 > 16) return true;
  }
  return false;
}

}  // namespace

// Input: a piece length, then the bytes the terminal sends.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = 1 + data[0] % 8;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const auto whole = decodeTerminalInput(bytes, false);
  checkKeys(whole.keys);
  require(whole.consumed == bytes.size(), "with nothing more to come, every byte is decided");

  const auto waiting = decodeTerminalInput(bytes, true);
  checkKeys(waiting.keys);
  require(waiting.consumed <= bytes.size(), "the decoder takes at most what it is given");
  require(waiting.consumed == bytes.size() || bytes[waiting.consumed] == '\x1b',
          "only the start of an escape sequence is left over");

  // The same bytes in pieces of one length, each with what the one before left over.
  if (hasOverlongSequence(bytes)) return 0;
  std::vector<std::string> keys;
  std::string pending;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    pending.append(bytes.substr(at, piece));
    const auto part = decodeTerminalInput(pending, true);
    keys.insert(keys.end(), part.keys.begin(), part.keys.end());
    pending.erase(0, part.consumed);
  }
  const auto last = decodeTerminalInput(pending, false);
  keys.insert(keys.end(), last.keys.begin(), last.keys.end());
  require(keys == whole.keys, "bytes in pieces decode as bytes at once");
  return 0;
}
