// The headless runner's key script notation, turned into the key texts the console reads.
#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

struct KeyScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Each character is one key as typed, a line feed is Enter, and <Name>, <lt>, <#N> and <X:N>
// name keys. Returns the key texts one after another (read them back with nextKey); throws
// KeyScriptError, with a message naming the offending text (escaped, and cut after 40
// characters), for anything else.
std::string parseKeyScript(std::string_view script);

// The largest key script read: far beyond any real one, and a bound on what an endless input
// (--keys /dev/zero) costs.
inline constexpr std::size_t kMaxKeyScriptBytes = std::size_t{64} << 20;
// Reads the whole script, blocking until its end. Throws KeyScriptError when it holds more than
// kMaxKeyScriptBytes, having read no more than that and one buffer.
std::string readKeyScript(std::istream& in);

}  // namespace korvane
