// The keyboard: every key event goes to the program's own key translation (web_keys in C++) as
// its key, code and modifier flags; the answer says whether it types a key, asks for a
// screenshot or full screen, or is left to the browser.
import { screenElement } from './helpers.js';

// The answers of the translation, as the program numbers them (WebAction): 0 leave the event to
// the browser, 1 take it but type nothing, 2 a key, 3 a screenshot, 4 full screen.
const kLeave = 0;
const kKey = 2;
const kScreenshot = 3;
const kFullScreen = 4;

// The modifier flags, as the program reads them (web_modifier).
function modifiers(event, release) {
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  return (event.altKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.metaKey ? 4 : 0) |
      (altGraph ? 8 : 0) | (release ? 16 : 0);
}

// The program's translation, called directly: it is pure, so it may run while the program sleeps
// (ccall would take the sleeping program for a call of its own that went asynchronous).
function translator(program) {
  const kTextBytes = 64;
  const memory = program._malloc(2 * kTextBytes + 3);
  const keyAt = memory;
  const codeAt = memory + kTextBytes;
  const out = memory + 2 * kTextBytes;
  return (key, code, flags) => {
    program.stringToUTF8(key, keyAt, kTextBytes);
    program.stringToUTF8(code, codeAt, kTextBytes);
    const action = program._korvane_translate_key(keyAt, codeAt, flags, out);
    const length = program.HEAPU8[out];
    return { action, text: program.HEAPU8.slice(out + 1, out + 1 + length) };
  };
}

// Listens to the keyboard of the page. Each key text goes to typed(bytes), PrtSc to
// screenshot(), Alt+Enter to fullScreen(). Keys pressed before connect(program) are held and
// translated then, so what is typed while the page loads is not lost. press(key, code) types a
// key from elsewhere (the touch keys) the same way.
export function listenToKeys({ typed, screenshot, fullScreen }) {
  let translate = null;
  const early = [];

  function handle(key, code, flags) {
    const { action, text } = translate(key, code, flags);
    if (action === kKey) typed(text);
    else if (action === kScreenshot) screenshot();
    else if (action === kFullScreen) fullScreen();
    return action !== kLeave;
  }

  function onKey(event, release) {
    const flags = modifiers(event, release);
    if (translate === null) {
      if (!release) early.push([event.key, event.code, flags]);
      return;
    }
    if (handle(event.key, event.code, flags)) event.preventDefault();
  }

  const canvas = screenElement();
  canvas.addEventListener('keydown', (event) => onKey(event, false));
  canvas.addEventListener('keyup', (event) => onKey(event, true));
  // Before the canvas is clicked, or after a button was, keys typed on the page still reach it.
  for (const [type, release] of [['keydown', false], ['keyup', true]]) {
    document.addEventListener(type, (event) => {
      if (event.target !== document.body) return;
      if (!release) canvas.focus();
      onKey(event, release);
    });
  }

  return {
    connect(program) {
      translate = translator(program);
      for (const [key, code, flags] of early.splice(0)) handle(key, code, flags);
    },
    // Types one key that is no key event of the keyboard (a touch key), by its key and code.
    press(key, code) {
      if (translate === null) early.push([key, code, 0]);
      else handle(key, code, 0);
    },
  };
}
