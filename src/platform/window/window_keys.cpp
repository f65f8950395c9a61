// Key translation for the window front end: SDL key presses and text input to key texts.
#include "platform/window/window_keys.h"

#include "console/keys.h"

namespace korvane {

namespace {

// The extended keys of the PC keyboard that the program knows, by SDL's physical key.
struct ExtendedKey {
  SDL_Scancode sdl;
  unsigned char scanCode;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {SDL_SCANCODE_HOME, scan::kHome},   {SDL_SCANCODE_UP, scan::kUp},
    {SDL_SCANCODE_PAGEUP, scan::kPgUp}, {SDL_SCANCODE_LEFT, scan::kLeft},
    {SDL_SCANCODE_RIGHT, scan::kRight}, {SDL_SCANCODE_END, scan::kEnd},
    {SDL_SCANCODE_DOWN, scan::kDown},   {SDL_SCANCODE_PAGEDOWN, scan::kPgDn},
    {SDL_SCANCODE_INSERT, scan::kIns},  {SDL_SCANCODE_DELETE, scan::kDel},
};

// Keys that type a control character of their own.
struct ControlKey {
  SDL_Scancode sdl;
  unsigned char code;
};
constexpr ControlKey kControlKeys[] = {
    {SDL_SCANCODE_RETURN, 13},   {SDL_SCANCODE_RETURN2, 13}, {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_ESCAPE, 27},  {SDL_SCANCODE_TAB, 9},
};

bool isEnter(SDL_Scancode code) {
  return code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_RETURN2 ||
         code == SDL_SCANCODE_KP_ENTER;
}

// The digit a keypad key types whatever the state of Num Lock, or 0 for other keys.
char keypadDigit(SDL_Scancode code) {
  if (code == SDL_SCANCODE_KP_0) return '0';
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
    return static_cast<char>('1' + (code - SDL_SCANCODE_KP_1));
  }
  return 0;
}

WindowInput oneKey(std::string key) {
  WindowInput input;
  input.keys.push_back(std::move(key));
  return input;
}

}  // namespace

WindowInput KeyTranslator::translate(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN) return keyDown(event.key);
  if (event.type == SDL_TEXTINPUT) return textInput(event.text.text);
  return {};
}

WindowInput KeyTranslator::keyDown(const SDL_KeyboardEvent& key) {
  dropNextText_ = false;
  const SDL_Scancode code = key.keysym.scancode;
  const SDL_Keycode sym = key.keysym.sym;
  const Uint16 mod = key.keysym.mod;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;

  if (code == SDL_SCANCODE_PRINTSCREEN) {
    WindowInput input;
    input.screenshot = true;
    return input;
  }
  if (code == SDL_SCANCODE_F12) {
    WindowInput input;
    input.exportDesign = true;
    return input;
  }
  if (alt && isEnter(code)) {
    WindowInput input;
    input.toggleFullScreen = true;
    return input;
  }
  // Only the left Alt makes Alt+letters: on many layouts the right one is AltGr, which types
  // characters through text input.
  if ((mod & KMOD_LALT) != 0 && !ctrl && sym >= SDLK_a && sym <= SDLK_z) {
    dropNextText_ = true;
    return oneKey(extendedKey(scan::altLetter(static_cast<char>(sym))));
  }
  if (alt) return {};
  if (ctrl && sym >= SDLK_a && sym <= SDLK_z) {
    return oneKey(ordinaryKey(static_cast<unsigned char>(sym - SDLK_a + 1)));
  }
  for (const ControlKey& control : kControlKeys) {
    if (control.sdl == code) return oneKey(ordinaryKey(control.code));
  }
  if (const char digit = keypadDigit(code)) {
    dropNextText_ = true;
    return oneKey(ordinaryKey(static_cast<unsigned char>(digit)));
  }
  if (ctrl) return {};
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
    return oneKey(extendedKey(static_cast<unsigned char>(scan::kF1 + (code - SDL_SCANCODE_F1))));
  }
  for (const ExtendedKey& extended : kExtendedKeys) {
    if (extended.sdl == code) return oneKey(extendedKey(extended.scanCode));
  }
  return {};
}

WindowInput KeyTranslator::textInput(const char* utf8) {
  if (dropNextText_) {
    dropNextText_ = false;
    return {};
  }
  // The font and every prompt know only the printable ASCII characters; any other character
  // (a multi-byte UTF-8 sequence) is skipped whole.
  WindowInput input;
  for (const char* c = utf8; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte >= 32 && byte <= 126) input.keys.push_back(ordinaryKey(byte));
  }
  return input;
}

}  // namespace korvane
