// Turning the bytes a terminal sends into the program's key texts: a pure decoder, so a table of
// byte strings tests every key without a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// F12 (ESC [ 24 ~) comes out as the extended key of this scan code, the PC keyboard's; the
// terminal front end keeps it for itself (the design's exports) and never queues it.
inline constexpr unsigned char kF12ScanCode = 134;

// The most bytes an unfinished sequence is kept in while its tail is awaited: of a longer one (a
// parameter list beyond any key's) only its start is kept, which still marks it as one to drop.
constexpr std::size_t kLongestUnfinishedInput = 19;

struct DecodedInput {
  std::vector<std::string> keys;  // key texts in order (ordinaryKey / extendedKey)
  // The start of an unfinished sequence (at most kLongestUnfinishedInput bytes), to be decoded
  // again with the bytes that follow it; empty when every byte was decided.
  std::string rest;
};

// Decodes terminal input. With moreMayFollow, a trailing unfinished escape sequence (a lone ESC
// too) is handed back in rest so the caller can wait for its tail; without it, a lone ESC is the
// Esc key, ESC O is Alt+O, ESC P and ESC X are Alt+P and Alt+X, ESC ] ^ _ are Esc and the byte,
// and any other unfinished sequence is dropped. A CSI (ESC [, parameter and intermediate bytes
// 0x20 to 0x3F, a final byte 0x40 to 0x7E) or an SS3 (ESC O, digits and ';', a final byte) the
// program has no key for is dropped whole, however long; a control byte inside one breaks it off
// and is read afresh. So is a control string (a terminal's answer: OSC ESC ], DCS ESC P, SOS
// ESC X, PM ESC ^, APC ESC _), up to its BEL or ST (ESC \), where another ESC or a control byte
// breaks it off too, and an X10 mouse report (ESC [ M and any three bytes). Bytes given in
// pieces, each call with the rest of the one before, decode to the same keys as given at once.
// Ctrl+C comes out as the ordinary key 3; the caller decides what it means. Pure; never throws
// except std::bad_alloc.
DecodedInput decodeTerminalInput(std::string_view bytes, bool moreMayFollow);

}  // namespace korvane
