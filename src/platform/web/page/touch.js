// The touch keys under the picture, for a device without a keyboard (and on demand elsewhere):
// each key names what it types in the key-script notation of korvane-replay (data-key), and
// "Keyboard" brings up the device's own keyboard for names, through a text field whose characters
// go to the program as keys.

// The named keys of the strip as the browser's key and code would give them.
const kNamed = {
  '<Enter>': ['Enter', 'Enter'],
  '<Bksp>': ['Backspace', 'Backspace'],
  '<Esc>': ['Escape', 'Escape'],
};

function keyOf(name) {
  return kNamed[name] || [name, ''];
}

function hasTouch() {
  return navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
}

// Wires the strip: {strip} holds the keys (each with its data-key), {toggle} shows or hides it,
// {deviceKeyboard} brings up the device's own keyboard through the text field {typing}, and
// {body} says whether the strip is on show (data-touch-keys). press(key, code) types one key;
// afterwards the keys go back to {screen} unless the device keyboard's field has them. A tap on
// {screen} types Enter where anyKeyWanted() says any key will do. Called once.
export function init({ strip, toggle, deviceKeyboard, typing, body, screen }, press, anyKeyWanted) {
  function showStrip(on) {
    body.dataset.touchKeys = on ? 'on' : 'off';
    toggle.setAttribute('aria-pressed', String(on));
  }
  showStrip(hasTouch());
  toggle.addEventListener('click', () => showStrip(body.dataset.touchKeys !== 'on'));

  for (const button of strip.querySelectorAll('[data-key]')) {
    const [key, code] = keyOf(button.dataset.key);
    // A tap types at once: no wait for a click, no focus taken from the device keyboard's field.
    button.addEventListener('touchstart', (event) => {
      event.preventDefault();
      press(key, code);
    }, { passive: false });
    button.addEventListener('click', () => {  // a mouse, a pen, or Enter on the focused key
      press(key, code);
      if (document.activeElement !== typing) screen.focus();
    });
  }

  // Only a finger or a pen: a mouse's click on the screen gives it the keys and nothing more.
  screen.addEventListener('click', (event) => {
    if (event.pointerType !== 'mouse' && event.pointerType !== '' && anyKeyWanted()) {
      press(...keyOf('<Enter>'));
    }
  });

  deviceKeyboard.addEventListener('click', () => typing.focus());
  // Characters arrive as the field's input (a device keyboard sends no usable key events for
  // them); Enter and Backspace as keys, which also work in an empty field.
  typing.addEventListener('input', () => {
    for (const character of typing.value) press(character, '');
    typing.value = '';
  });
  typing.addEventListener('keydown', (event) => {
    const named = { Enter: '<Enter>', Backspace: '<Bksp>', Escape: '<Esc>' }[event.key];
    if (!named) return;
    event.preventDefault();
    press(...keyOf(named));
  });
}
