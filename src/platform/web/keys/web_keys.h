// Turning the browser's key events into the program's key texts, and spotting the keys the page
// keeps for itself (Alt+Enter for full screen, PrtSc for a screenshot). Pure, so that the native
// build tests it too.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The modifier flags of a browser key event, as the page hands them over, or-ed together. The
// page's script reads these and WebAction's numbers from a module the build makes of this header
// (keys_module.cmake), so each is written "kName = number" on a line of its own.
namespace web_modifier {
inline constexpr unsigned kAlt = 1;       // altKey
inline constexpr unsigned kCtrl = 2;      // ctrlKey
inline constexpr unsigned kMeta = 4;      // metaKey
inline constexpr unsigned kAltGraph = 8;  // getModifierState('AltGraph'): AltGr, not Alt
inline constexpr unsigned kRelease = 16;  // a keyup event rather than a keydown
}  // namespace web_modifier

// What one key event asks of the page.
enum class WebAction {
  kLeave = 0,       // not a key of the program: the browser does with it what it does
  kSwallow = 1,     // the program's, but it types nothing (a character outside the font)
  kKey = 2,         // the key text goes to the program's key queue
  kScreenshot = 3,  // PrtSc: save the picture on show
  kFullScreen = 4,  // Alt+Enter: full screen on or off
};

struct WebInput {
  WebAction action = WebAction::kLeave;
  std::string key;  // the key text, for kKey only
  bool operator==(const WebInput&) const = default;
};

// Translates one event from its `key` (UTF-8) and `code` strings and its modifier flags.
// Printable characters come from key, so every keyboard layout types what it shows; Enter,
// Backspace, Esc, F1 to F10, the cursor and editing keys, the keypad digits and Alt with a
// letter come from code, where the key sits on the keyboard. Ctrl and Meta with anything are left
// to the browser, and so is Tab (with Shift or not), which moves the focus. PrtSc saves the
// picture on its release (some systems deliver no press), and its press is swallowed. Throws
// nothing.
WebInput webKeys(std::string_view key, std::string_view code, unsigned modifiers);

}  // namespace korvane
