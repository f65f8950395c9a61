// The browser's key events as the program's key texts.
#include "platform/web/keys/web_keys.h"

#include <charconv>

#include "console/keys.h"

namespace korvane {
namespace {

// Sorts one browser key event into an action for the page, with no state kept between calls.
// webKeys settles the page's own keys and the modifiers first, then tries the physical key's code
// against the control table, the keypad digits, the function keys and the extended table. Only a
// code that none of these claims falls through to the character in key, so the order of the tests
// decides the result.
struct Named {
  std::string_view code;
  unsigned char value;
};

// Tab is not among them: it moves the focus between the screen and the page's controls, as on
// any page. The program loses nothing by it: its answers ignore Tab, and where it waits for any
// key or a single-key answer any other key does what Tab would.
constexpr Named kControl[] = {{"Enter", 13}, {"NumpadEnter", 13}, {"Backspace", 8}, {"Escape", 27}};

constexpr Named kExtended[] = {{"Home", scan::kHome},        {"ArrowUp", scan::kUp},
                               {"PageUp", scan::kPgUp},      {"ArrowLeft", scan::kLeft},
                               {"ArrowRight", scan::kRight}, {"End", scan::kEnd},
                               {"ArrowDown", scan::kDown},   {"PageDown", scan::kPgDn},
                               {"Insert", scan::kIns},       {"Delete", scan::kDel}};

// The value named for code in the table, or -1.
template <std::size_t size>
int lookUp(const Named (&table)[size], std::string_view code) {
  for (const Named& named : table) {
    if (named.code == code) return named.value;
  }
  return -1;
}

// The number after prefix when code is prefix and digits alone, or -1.
int numberAfter(std::string_view code, std::string_view prefix) {
  if (!code.starts_with(prefix) || code.size() == prefix.size()) return -1;
  int number = 0;
  const char* end = code.data() + code.size();
  const auto [at, error] = std::from_chars(code.data() + prefix.size(), end, number);
  // Trailing text or an overflowing number gives -1 too: "F5" yields 5, while "NumpadAdd" has no
  // digits and so goes on to be typed from key.
  return error == std::errc{} && at == end ? number : -1;
}

// True when text is exactly one UTF-8 character.
bool oneCharacter(std::string_view text) {
  if (text.empty()) return false;
  const auto lead = static_cast<unsigned char>(text[0]);
  // Named keys fail here: "Shift" starts below 0x80, so length is 1 against a size of 5.
  // Continuation bytes are not checked.
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return text.size() == length;
}

WebInput typed(std::string key) {
  return {WebAction::kKey, std::move(key)};
}

}  // namespace

WebInput webKeys(std::string_view key, std::string_view code, unsigned modifiers) {
  using namespace web_modifier;
  if (code == "PrintScreen") {
    return {(modifiers & kRelease) ? WebAction::kScreenshot : WebAction::kSwallow, {}};
  }
  // Must follow the PrintScreen test, which acts on the release.
  if (modifiers & kRelease) return {};
  if ((modifiers & kAlt) && (code == "Enter" || code == "NumpadEnter")) {
    return {WebAction::kFullScreen, {}};
  }
  // AltGr can arrive with Ctrl and Alt set as well; cancelling both lets its characters reach the
  // key test below.
  const bool altGraph = modifiers & kAltGraph;
  const bool alt = (modifiers & kAlt) && !altGraph;
  const bool ctrl = (modifiers & kCtrl) && !altGraph;
  if (alt && !ctrl && code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' &&
      code[3] <= 'Z') {
    return typed(extendedKey(scan::altLetter(code[3])));
  }
  if (alt || ctrl || (modifiers & kMeta)) return {};
  if (const int control = lookUp(kControl, code); control >= 0) {
    return typed(ordinaryKey(static_cast<unsigned char>(control)));
  }
  // Taken from code, "Numpad7" types 7 even when key says "Home".
  if (const int digit = numberAfter(code, "Numpad"); digit >= 0 && digit <= 9) {
    return typed(ordinaryKey(static_cast<unsigned char>('0' + digit)));
  }
  if (const int f = numberAfter(code, "F"); f >= 0) {
    // F11 and above stay with the browser.
    if (f < 1 || f > 10) return {};
    return typed(extendedKey(static_cast<unsigned char>(scan::kF1 + f - 1)));
  }
  if (const int extended = lookUp(kExtended, code); extended >= 0) {
    return typed(extendedKey(static_cast<unsigned char>(extended)));
  }
  if (!oneCharacter(key)) return {};
  const auto c = static_cast<unsigned char>(key[0]);
  // The font knows printable ASCII only.
  if (key.size() == 1 && c >= 32 && c <= 126) return typed(ordinaryKey(c));
  // For example "é", two bytes long.
  return {WebAction::kSwallow, {}};
}

}  // namespace korvane
