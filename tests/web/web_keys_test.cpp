// Key translation of the page: the browser's key, code and modifier flags in, key texts and page
// actions out.
#include "platform/web/keys/web_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"

namespace korvane {
namespace {

using namespace web_modifier;

// Runs single browser key events through webKeys and compares the whole result, action and key
// text together, with what each table row expects. The helpers typed and ext build results that
// carry a key text; kLeave and kSwallow stand for the two kinds of row that carry none. Adding a
// behaviour means adding a row, since the loop at the end treats them all alike.
struct Case {
  const char* name;
  const char* key;
  // Names the physical key, while key is what the layout makes of it. The rows with key "z" and
  // code "KeyY" hold the two apart: plain, the result is "z"; with Alt it is scan code 21, taken
  // from the position.
  const char* code;
  // Flags joined with |. A release is one of them too: PrintScreen with 0 must be swallowed, and
  // with kRelease it must give the screenshot.
  unsigned modifiers;
  WebInput expected;
};

WebInput typed(std::string key) {
  return {WebAction::kKey, std::move(key)};
}
// The action is still kKey; only the text differs from a typed character, being whatever
// extendedKey makes of the scan code.
WebInput ext(unsigned char scanCode) {
  return typed(extendedKey(scanCode));
}
// Relies on the default values of WebInput, so changing those defaults changes what every row with
// kLeave demands.
const WebInput kLeave{};
// Must stay distinct from kLeave: neither types anything, but a swallowed key is withheld from the
// browser, as PrtSc is when pressed, whereas F11 is left to it.
const WebInput kSwallow{WebAction::kSwallow, {}};

TEST(WebKeys, EachEventGivesItsKeyOrAction) {
  const Case cases[] = {
      {"a letter comes from key", "a", "KeyA", 0, typed("a")},
      {"a shifted letter", "A", "KeyA", 0, typed("A")},
      {"a layout's own character comes from key, not from where it sits", "z", "KeyY", 0,
       typed("z")},
      {"a plus typed as Shift+=", "+", "Equal", 0, typed("+")},
      {"space", " ", "Space", 0, typed(" ")},
      {"tilde, the last printable character", "~", "Backquote", 0, typed("~")},
      {"a character outside the font is the program's but types nothing", "\xC3\xA9", "KeyE", 0,
       kSwallow},
      {"a character beyond the first plane too", "\xF0\x9F\x98\x80", "", 0, kSwallow},
      {"AltGr with a key types its character", "@", "KeyQ", kAlt | kCtrl | kAltGraph, typed("@")},
      {"Enter", "Enter", "Enter", 0, typed("\r")},
      {"keypad Enter", "Enter", "NumpadEnter", 0, typed("\r")},
      {"Backspace", "Backspace", "Backspace", 0, typed("\b")},
      {"Esc", "Escape", "Escape", 0, typed("\x1B")},
      {"Tab moves the focus, as on any page", "Tab", "Tab", 0, kLeave},
      {"a keypad digit types the digit, Num Lock or not", "End", "Numpad1", 0, typed("1")},
      {"keypad 0", "0", "Numpad0", 0, typed("0")},
      {"the keypad's point comes from key", ".", "NumpadDecimal", 0, typed(".")},
      {"F1", "F1", "F1", 0, ext(scan::kF1)},
      {"F10", "F10", "F10", 0, ext(68)},
      {"F11 is the browser's", "F11", "F11", 0, kLeave},
      {"F12 is the browser's", "F12", "F12", 0, kLeave},
      {"Home", "Home", "Home", 0, ext(scan::kHome)},
      {"Up", "ArrowUp", "ArrowUp", 0, ext(scan::kUp)},
      {"PgUp", "PageUp", "PageUp", 0, ext(scan::kPgUp)},
      {"Left", "ArrowLeft", "ArrowLeft", 0, ext(scan::kLeft)},
      {"Right", "ArrowRight", "ArrowRight", 0, ext(scan::kRight)},
      {"End", "End", "End", 0, ext(scan::kEnd)},
      {"Down", "ArrowDown", "ArrowDown", 0, ext(scan::kDown)},
      {"PgDn", "PageDown", "PageDown", 0, ext(scan::kPgDn)},
      {"Ins", "Insert", "Insert", 0, ext(scan::kIns)},
      {"Del", "Delete", "Delete", 0, ext(scan::kDel)},
      {"Alt+A gives the scan code of A", "a", "KeyA", kAlt, ext(30)},
      {"Alt+Q", "q", "KeyQ", kAlt, ext(16)},
      {"Alt+M", "m", "KeyM", kAlt, ext(50)},
      {"Alt with a letter goes by where the key sits", "z", "KeyY", kAlt, ext(21)},
      {"Alt with a digit is the browser's", "1", "Digit1", kAlt, kLeave},
      {"Ctrl+A is the browser's", "a", "KeyA", kCtrl, kLeave},
      {"Ctrl+Alt+A is the browser's", "a", "KeyA", kCtrl | kAlt, kLeave},
      {"Meta with a letter is the browser's", "a", "KeyA", kMeta, kLeave},
      {"Ctrl+Enter is the browser's", "Enter", "Enter", kCtrl, kLeave},
      {"Shift alone", "Shift", "ShiftLeft", 0, kLeave},
      {"a dead key", "Dead", "BracketLeft", 0, kLeave},
      {"an unknown key", "Unidentified", "", 0, kLeave},
      {"Alt+Enter switches full screen", "Enter", "Enter", kAlt, {WebAction::kFullScreen, {}}},
      {"Alt+keypad Enter too", "Enter", "NumpadEnter", kAlt, {WebAction::kFullScreen, {}}},
      {"PrtSc pressed is kept from the browser", "PrintScreen", "PrintScreen", 0, kSwallow},
      {"PrtSc released saves the screen",
       "PrintScreen",
       "PrintScreen",
       kRelease,
       {WebAction::kScreenshot, {}}},
      {"any other release is nothing", "a", "KeyA", kRelease, kLeave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT rather than ASSERT lets the remaining rows run after one fails.
    EXPECT_EQ(webKeys(c.key, c.code, c.modifiers), c.expected);
  }
}

}  // namespace
}  // namespace korvane
