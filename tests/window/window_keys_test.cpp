// Key translation of the window front end: sequences of SDL events in, key texts and window
// actions out.
#include "platform/window/window_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/keys.h"

namespace korvane {
namespace {

// Feeds hand-made SDL events to a KeyTranslator and checks the key texts and window actions that
// come out. SDL reports typing as a key press followed by a separate text event, so a row holds a
// sequence, and one translator sees its events in order. The test gathers the output of the whole
// sequence before comparing, which shows both lost keys and keys that arrive twice.
SDL_Event press(SDL_Scancode code, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = code;
  // Rows for the cursor and editing keys leave this at SDLK_UNKNOWN, so they pass only if the
  // translator recognises those keys by scancode.
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event release(SDL_Scancode code) {
  // SDL uses the same key member for presses and releases, so changing the type is enough. The
  // symbol and modifiers keep the defaults of press.
  SDL_Event event = press(code);
  event.type = SDL_KEYUP;
  return event;
}

SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the array holds, which keeps room for the closing zero. A
  // longer text would be cut without notice, so rows keep theirs short.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

struct Case {
  const char* name;
  std::vector<SDL_Event> events;
  // The keys of all events in one flat list, in order. A single text event may add several: "1.5"
  // gives "1", "." and "5".
  std::vector<std::string> keys;
  // The three flags are filled by position, so a row for a later one must spell out those before
  // it: PrtSc writes false, true. Rows that expect no action stop after keys.
  bool fullScreen = false;
  bool screenshot = false;
  bool exportDesign = false;
};

std::string ext(unsigned char scanCode) {
  return extendedKey(scanCode);
}
// For keys with an ordinary character code. Ctrl with a letter gives the letter's place in the
// alphabet, so Ctrl+A is key(1) and Ctrl+Z is key(26).
std::string key(unsigned char code) {
  return ordinaryKey(code);
}

const std::vector<Case>& cases() {
  // Built once, on the first call. The keypad rows pin down how long a text is awaited: after
  // keypad 1 with Num Lock, the text "1" is dropped as a duplicate, but keypad 2 without a text
  // must not cost the following B its "b".
  static const std::vector<Case> all = {
      {"a letter comes from its text", {press(SDL_SCANCODE_A, SDLK_a), text("a")}, {"a"}},
      {"a plus typed as Shift+= comes from its text",
       {press(SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT), text("+")},
       {"+"}},
      {"text of several characters gives one key each", {text("1.5")}, {"1", ".", "5"}},
      {"characters beyond ASCII are skipped whole",
       {text("a\xC3\xA9"
             "b")},
       {"a", "b"}},
      {"Enter", {press(SDL_SCANCODE_RETURN, SDLK_RETURN)}, {key(13)}},
      {"keypad Enter", {press(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, {key(13)}},
      {"Backspace", {press(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, {key(8)}},
      {"Esc", {press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {key(27)}},
      {"Tab", {press(SDL_SCANCODE_TAB, SDLK_TAB)}, {key(9)}},
      {"Ctrl+A types code 1", {press(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL)}, {key(1)}},
      {"Ctrl+Z types code 26", {press(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL)}, {key(26)}},
      {"F1", {press(SDL_SCANCODE_F1, SDLK_F1)}, {ext(59)}},
      {"F10", {press(SDL_SCANCODE_F10, SDLK_F10)}, {ext(68)}},
      {"F11 is not a key of the program", {press(SDL_SCANCODE_F11, SDLK_F11)}, {}},
      {"Ctrl+F1 is not a key of the program", {press(SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL)}, {}},
      {"cursor and editing keys",
       {press(SDL_SCANCODE_HOME), press(SDL_SCANCODE_UP), press(SDL_SCANCODE_PAGEUP),
        press(SDL_SCANCODE_LEFT), press(SDL_SCANCODE_RIGHT), press(SDL_SCANCODE_END),
        press(SDL_SCANCODE_DOWN), press(SDL_SCANCODE_PAGEDOWN), press(SDL_SCANCODE_INSERT),
        press(SDL_SCANCODE_DELETE)},
       {ext(71), ext(72), ext(73), ext(75), ext(77), ext(79), ext(80), ext(81), ext(82), ext(83)}},
      {"Shift leaves a cursor key as it is",
       {press(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LSHIFT)},
       {ext(75)}},
      {"left Alt with a letter, its text dropped",
       {press(SDL_SCANCODE_X, SDLK_x, KMOD_LALT), text("x")},
       {ext(45)}},
      {"left Alt with a letter when no text follows",
       {press(SDL_SCANCODE_Q, SDLK_q, KMOD_LALT), press(SDL_SCANCODE_M, SDLK_m, KMOD_LALT)},
       {ext(16), ext(50)}},
      {"AltGr (right Alt) types its character through text",
       {press(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), text("@")},
       {"@"}},
      {"Alt alone gives nothing", {press(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT)}, {}},
      {"keypad digit with Num Lock on arrives once",
       {press(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM), text("5")},
       {"5"}},
      {"keypad digit with Num Lock off still types the digit",
       {press(SDL_SCANCODE_KP_7, SDLK_KP_7), press(SDL_SCANCODE_KP_0, SDLK_KP_0)},
       {"7", "0"}},
      {"text after a keypad digit's own belongs to the next press",
       {press(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM), text("1"), press(SDL_SCANCODE_A, SDLK_a),
        text("a")},
       {"1", "a"}},
      {"a keypad digit without text does not swallow the next key's text",
       {press(SDL_SCANCODE_KP_2, SDLK_KP_2), press(SDL_SCANCODE_B, SDLK_b), text("b")},
       {"2", "b"}},
      {"text after Enter is kept",
       {press(SDL_SCANCODE_RETURN, SDLK_RETURN), text("y")},
       {key(13), "y"}},
      {"key releases give nothing", {release(SDL_SCANCODE_A), release(SDL_SCANCODE_RETURN)}, {}},
      {"Alt+Enter toggles full screen and queues nothing",
       {press(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)},
       {},
       true},
      {"right Alt+Enter too", {press(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT)}, {}, true},
      {"PrtSc takes a screenshot and queues nothing",
       {press(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN)},
       {},
       false,
       true},
      {"F12 writes the design's exports and queues nothing",
       {press(SDL_SCANCODE_F12, SDLK_F12)},
       {},
       false,
       false,
       true},
      {"so it does with Shift or Ctrl",
       {press(SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT),
        press(SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL)},
       {},
       false,
       false,
       true},
  };
  return all;
}

TEST(WindowKeys, TranslatesEventSequences) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // A new translator for each row, because it remembers things between events, such as a text
    // still to be dropped after left Alt with a letter. Sharing one would let a row affect the
    // next.
    KeyTranslator translator;
    std::vector<std::string> keys;
    bool fullScreen = false;
    bool screenshot = false;
    bool exportDesign = false;
    for (const SDL_Event& event : c.events) {
      const WindowInput input = translator.translate(event);
      keys.insert(keys.end(), input.keys.begin(), input.keys.end());
      // Flags are joined with or, so they tell that an action was asked for, not how often: the
      // row with two F12 presses expects a single true.
      fullScreen = fullScreen || input.toggleFullScreen;
      screenshot = screenshot || input.screenshot;
      exportDesign = exportDesign || input.exportDesign;
    }
    // Compares order and number as well as content, so a keypad digit reported by both its press
    // and its text would fail here.
    EXPECT_EQ(keys, c.keys);
    // Checked in every row, so plain Enter also proves that it does not switch full screen.
    EXPECT_EQ(fullScreen, c.fullScreen);
    EXPECT_EQ(screenshot, c.screenshot);
    EXPECT_EQ(exportDesign, c.exportDesign);
  }
}

}  // namespace
}  // namespace korvane
