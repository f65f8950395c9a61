// Turning SDL's keyboard events into the program's key texts, and spotting the keys the window
// keeps for itself (Alt+Enter for full screen, PrtSc for a screenshot, F12 for the design's
// exports).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace korvane {

// What one event asks of the window.
struct WindowInput {
  std::vector<std::string> keys;  // key texts for the key queue, in order
  bool toggleFullScreen = false;  // Alt+Enter
  bool screenshot = false;        // PrtSc
  bool exportDesign = false;      // F12
  bool operator==(const WindowInput&) const = default;
};

// Printable characters come from text input, so that keyboard layouts work; Enter, Backspace,
// Esc, Tab, Ctrl+letters, the extended keys and the keypad digits come from key presses. A key
// press that the translator turns into a key may also bring text input of its own (Alt+X, or a
// keypad digit with Num Lock on); that text, which SDL delivers right after the press, is dropped
// so the key arrives once.
class KeyTranslator {
 public:
  // Translates one event in order of arrival; events other than key presses and text input give
  // nothing. Pure apart from remembering whether the next text input belongs to the last press.
  WindowInput translate(const SDL_Event& event);

 private:
  WindowInput keyDown(const SDL_KeyboardEvent& key);
  WindowInput textInput(const char* utf8);
  bool dropNextText_ = false;
};

}  // namespace korvane
