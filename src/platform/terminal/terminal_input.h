// Turning the bytes a terminal sends into the program's key texts: a pure decoder, so a table of
// byte strings tests every key without a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct DecodedInput {
  std::vector<std::string> keys;  // key texts in order (ordinaryKey / extendedKey)
  std::size_t consumed = 0;       // bytes used; the rest is the start of an unfinished sequence
};

// Decodes terminal input. With moreMayFollow, a trailing unfinished escape sequence (a lone ESC
// too) is left unconsumed so the caller can wait for its tail; without it, a lone ESC is the Esc
// key, ESC O is Alt+O and any other unfinished sequence is dropped. Sequences the program has no
// key for are dropped whole. Ctrl+C comes out as the ordinary key 3; the caller decides what it
// means. Pure; never throws except std::bad_alloc.
DecodedInput decodeTerminalInput(std::string_view bytes, bool moreMayFollow);

}  // namespace korvane
