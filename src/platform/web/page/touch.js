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

const kRows = 25;
let typing = null;  // the device keyboard's text field
let screen = null;
let awaited = '';  // what the program waits for on the screen shown (page_interface.js)
let inputRow = 0;  // the row the answer is typed on, while that is a line

// While the device keyboard is up it covers part of the page; the row the answer is typed on is
// kept in the part left in view (the visual viewport), the page scrolled as little as it takes.
function keepInputRowInView() {
  if (awaited !== 'line' || document.activeElement !== typing || !window.visualViewport) return;
  const picture = screen.getBoundingClientRect();
  const top = picture.top + picture.height * (inputRow - 1) / kRows;
  const bottom = top + picture.height / kRows;
  const view = window.visualViewport;
  if (bottom > view.offsetTop + view.height) {
    scrollBy(0, bottom - (view.offsetTop + view.height));
  } else if (top < view.offsetTop) {
    scrollBy(0, top - view.offsetTop);
  }
}

// What the program waits for on the screen just shown: 'key', 'any key', 'line' with the row
// (1 to 25) typed on, or '' (page_interface.js has the contract).
export function showAwaiting(awaiting, row) {
  awaited = awaiting;
  inputRow = row;
  keepInputRowInView();
}

function hasTouch() {
  return navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
}

// Wires the strip: {strip} holds the keys (each with its data-key), {toggle} shows or hides it,
// {deviceKeyboard} brings up the device's own keyboard through the text field {typing}, and
// {body} says whether the strip is on show (data-touch-keys). press(key, code) types one key;
// afterwards the keys go back to {screen} unless the device keyboard's field has them. A tap on
// {screen} types Enter where the program waits for any key. Called once.
export function init(elements, press) {
  ({ typing, screen } = elements);
  const { strip, toggle, deviceKeyboard, body } = elements;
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
    if (event.pointerType !== 'mouse' && event.pointerType !== '' && awaited === 'any key') {
      press(...keyOf('<Enter>'));
    }
  });

  deviceKeyboard.addEventListener('click', () => typing.focus());
  typing.addEventListener('focus', keepInputRowInView);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', keepInputRowInView);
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
