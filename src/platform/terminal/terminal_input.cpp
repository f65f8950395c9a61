// The terminal input decoder: ordinary bytes, CSI (ESC [) and SS3 (ESC O) sequences, Alt+letter;
// control strings (OSC, DCS, SOS, PM, APC) and X10 mouse reports are dropped.
#include "platform/terminal/terminal_input.h"

#include <algorithm>
#include <utility>

#include "console/keys.h"

namespace korvane {
namespace {

constexpr char kEsc = 27;
constexpr char kBel = 7;
// Longer parameter lists than this are no key of ours: such a sequence is dropped when its final
// byte comes, and while it is awaited only its start is kept (ESC, '[' or 'O', one byte more).
constexpr std::size_t kMaxParameters = 16;
static_assert(kLongestUnfinishedInput == 2 + kMaxParameters + 1);

// One decoded unit: its length in bytes and its key (empty when the unit is dropped).
struct Step {
  std::size_t length = 0;
  std::string key;
  bool incomplete = false;  // the unit runs to the end of the bytes and needs more of them
  std::string waiting;      // for an incomplete unit, what is kept of it until more comes
};

// rest is the whole unfinished unit; its start is kept.
Step incomplete(std::string_view rest) {
  return {rest.size(), {}, true, std::string(rest.substr(0, kLongestUnfinishedInput))};
}
Step key(std::size_t length, std::string text) {
  return {length, std::move(text), false, {}};
}
Step dropped(std::size_t length) {
  return {length, {}, false, {}};
}

bool isControl(char byte) {
  return static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F;
}

Step ordinaryByte(unsigned char byte) {
  switch (byte) {
    case 0:  // NUL would read as half of an extended key
      return dropped(1);
    case 127:  // most terminals send DEL for Backspace, some ^H
      return key(1, ordinaryKey(8));
    case 10:  // a pasted line feed ends a line like Enter
      return key(1, ordinaryKey(13));
    default:
      return key(1, ordinaryKey(byte));
  }
}

// The cursor and editing keys that end in a letter, in CSI and SS3 alike; 0 for none.
unsigned char letterKey(char final) {
  static constexpr std::string_view kFinals = "ABCDHFPQRS";
  static constexpr unsigned char kScanCodes[] = {
      scan::kUp,  scan::kDown, scan::kRight,  scan::kLeft,   scan::kHome,
      scan::kEnd, scan::kF1,   scan::kF1 + 1, scan::kF1 + 2, scan::kF1 + 3};
  const auto at = kFinals.find(final);
  return at == std::string_view::npos ? 0 : kScanCodes[at];
}

// The keys of ESC [ n ~ (tmux, xterm, rxvt and the Linux console between them); 0 for none.
unsigned char tildeKey(int number) {
  struct TildeKey {
    int number;
    unsigned char scanCode;
  };
  static constexpr TildeKey kKeys[] = {
      {1, scan::kHome},    {2, scan::kIns},     {3, scan::kDel},     {4, scan::kEnd},
      {5, scan::kPgUp},    {6, scan::kPgDn},    {7, scan::kHome},    {8, scan::kEnd},
      {11, scan::kF1},     {12, scan::kF1 + 1}, {13, scan::kF1 + 2}, {14, scan::kF1 + 3},
      {15, scan::kF1 + 4}, {17, scan::kF1 + 5}, {18, scan::kF1 + 6}, {19, scan::kF1 + 7},
      {20, scan::kF1 + 8}, {21, scan::kF1 + 9}, {24, kF12ScanCode}};
  for (const TildeKey& entry : kKeys) {
    if (entry.number == number) return entry.scanCode;
  }
  return 0;
}

// The first parameter of a CSI (before any ';' that brings the modifiers): 1 when absent, -1 when
// it is not a plain number (private sequences such as ESC [ ? ...).
int firstParameter(std::string_view parameters) {
  const std::string_view first = parameters.substr(0, parameters.find(';'));
  if (first.empty()) return 1;
  if (first.size() > 3) return -1;
  int number = 0;
  for (char c : first) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// ESC [ [ A..E: the Linux console's F1..F5.
Step linuxFunctionKey(std::string_view rest) {
  if (rest.size() < 4) return incomplete(rest);
  if (rest[3] >= 'A' && rest[3] <= 'E') return key(4, extendedKey(scan::kF1 + (rest[3] - 'A')));
  return dropped(4);
}

// ESC [ M and three bytes: a mouse report in the X10 form, whatever the three bytes are.
Step mouseReport(std::string_view rest) {
  constexpr std::size_t kLength = 6;
  return rest.size() < kLength ? incomplete(rest) : dropped(kLength);
}

// rest starts with ESC [.
Step controlSequence(std::string_view rest) {
  if (rest.size() > 2 && rest[2] == '[') return linuxFunctionKey(rest);
  if (rest.size() > 2 && rest[2] == 'M') return mouseReport(rest);
  std::size_t at = 2;
  while (at < rest.size() && rest[at] >= 0x20 && rest[at] <= 0x3F) ++at;
  if (at == rest.size()) return incomplete(rest);
  const char final = rest[at];
  // A control byte inside a sequence breaks it off; the byte itself still counts as typed.
  if (final < 0x40 || final > 0x7E) return dropped(at);
  if (at - 2 > kMaxParameters) return dropped(at + 1);
  const int number = firstParameter(rest.substr(2, at - 2));
  const unsigned char scanCode = final == '~'  ? tildeKey(number)
                                 : number == 1 ? letterKey(final)
                                               : 0;
  return scanCode ? key(at + 1, extendedKey(scanCode)) : dropped(at + 1);
}

// The keypad in application mode (ESC O p .. ESC O y and friends) types what its keys show.
char keypadCharacter(char final) {
  static constexpr std::string_view kFinals = "pqrstuvwxyMjklmnoX";
  static constexpr std::string_view kTyped = "0123456789\r*+,-./=";
  const auto at = kFinals.find(final);
  return at == std::string_view::npos ? 0 : kTyped[at];
}

// rest starts with ESC O and has at least one byte more.
Step singleShift(std::string_view rest) {
  std::size_t at = 2;
  while (at < rest.size() && ((rest[at] >= '0' && rest[at] <= '9') || rest[at] == ';')) ++at;
  if (at == rest.size()) return incomplete(rest);
  const char final = rest[at];
  if (final < 0x40 || final > 0x7E) {
    // ESC O then a control byte: Alt+O, and the byte is read afresh.
    return at == 2 ? key(2, extendedKey(scan::altLetter('O'))) : dropped(at);
  }
  if (at - 2 > kMaxParameters) return dropped(at + 1);
  if (const unsigned char scanCode = letterKey(final)) return key(at + 1, extendedKey(scanCode));
  if (const char typed = keypadCharacter(final)) return key(at + 1, ordinaryKey(typed));
  return dropped(at + 1);
}

// ESC and a byte that begins nothing more: Alt+letter; else (another Esc too) the Esc key, and
// the byte read afresh.
Step plainEscape(std::string_view rest) {
  if (const unsigned char scanCode = scan::altLetter(rest[1])) return key(2, extendedKey(scanCode));
  return key(1, ordinaryKey(kEsc));
}

// The bytes after ESC that open a control string: OSC, DCS, SOS, PM, APC.
bool opensString(char byte) {
  return std::string_view("]PX^_").find(byte) != std::string_view::npos;
}

// rest starts with ESC and a string's opener. The string runs to BEL or ST (ESC \) and is dropped
// whole; an ESC that starts no ST, or a control byte, breaks it off and is read afresh. An opener
// that nothing of a string follows reads as without strings (Alt+P, Alt+X; Esc and the byte).
Step controlString(std::string_view rest) {
  std::size_t at = 2;
  while (at < rest.size() && !isControl(rest[at])) ++at;
  const bool stHalf = at + 1 == rest.size() && rest[at] == kEsc;
  if (at == rest.size() || stHalf) {
    // Kept: the opener, its first byte (so an empty string stays told from one with content),
    // and a trailing ESC that may be the first half of ST.
    Step step = incomplete(rest);
    step.waiting = std::string(rest.substr(0, std::min<std::size_t>(at, 3)));
    if (stHalf) step.waiting += kEsc;
    return step;
  }
  if (rest[at] == kBel) return dropped(at + 1);
  if (rest[at] == kEsc && rest[at + 1] == '\\') return dropped(at + 2);
  return at == 2 ? plainEscape(rest) : dropped(at);
}

// rest starts with ESC.
Step escapeSequence(std::string_view rest) {
  if (rest.size() < 2) return incomplete(rest);
  const char next = rest[1];
  if (next == '[') return controlSequence(rest);
  if (next == 'O') return rest.size() < 3 ? incomplete(rest) : singleShift(rest);
  if (opensString(next)) return controlString(rest);
  return plainEscape(rest);
}

// An unfinished sequence at the end of the bytes, when nothing more will come: a lone ESC is the
// Esc key, ESC O or a string's opener alone reads as without sequences; anything else is dropped.
Step unfinished(std::string_view rest) {
  if (rest.size() == 1) return key(1, ordinaryKey(kEsc));
  if (rest.size() == 2 && (rest[1] == 'O' || opensString(rest[1]))) return plainEscape(rest);
  return dropped(rest.size());
}

}  // namespace

DecodedInput decodeTerminalInput(std::string_view bytes, bool moreMayFollow) {
  DecodedInput out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::string_view rest = bytes.substr(at);
    Step step = rest[0] == kEsc ? escapeSequence(rest) : ordinaryByte(rest[0]);
    if (step.incomplete) {
      if (moreMayFollow) {
        out.rest = std::move(step.waiting);
        break;
      }
      step = unfinished(rest);
    }
    if (!step.key.empty()) out.keys.push_back(std::move(step.key));
    at += step.length;
  }
  return out;
}

}  // namespace korvane
