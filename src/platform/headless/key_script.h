// The headless runner's key script notation, turned into the key texts the console reads.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

struct KeyScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Each character is one key as typed, a line feed is Enter, and <Name>, <lt>, <#N> and <X:N>
// name keys. Returns the key texts one after another (read them back with nextKey); throws
// KeyScriptError, with a message naming the offending text, for anything else.
std::string parseKeyScript(std::string_view script);

}  // namespace korvane
